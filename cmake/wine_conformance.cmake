# The conformance suite of the shipped KVHal.dll under Wine
# (tests/wine/conformance/). Included from both configurations:
#
# - windows build (cmake/windows.cmake, after the KVHal target): the mingw
#   program kvhal_conformance.exe, statically linked with the emulated
#   machine and the binder, which puts it behind the loaded DLL.
# - host build (cmake/windows_tests.cmake, which sets KVHAL_WINDOWS_DIR and
#   KVHAL_DLL): the ctest wine.conformance, run on the windows build's DLL in
#   a throwaway Wine prefix of its own, so it needs no lock with the other
#   Wine tests.
set(KVHAL_CONFORMANCE_DIR ${PROJECT_SOURCE_DIR}/tests/wine/conformance)

if(WIN32)
  file(GLOB KVHAL_CONFORMANCE_SOURCES CONFIGURE_DEPENDS ${KVHAL_CONFORMANCE_DIR}/*.cpp)
  add_executable(kvhal_conformance ${KVHAL_CONFORMANCE_SOURCES})
  set_target_properties(kvhal_conformance PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/wine/conformance)
  target_include_directories(kvhal_conformance PRIVATE
    ${PROJECT_SOURCE_DIR}/include ${KVHAL_CONFORMANCE_DIR})
  target_compile_options(kvhal_conformance PRIVATE -Wall -Wextra)
  # No runtime DLL needed inside the Wine prefix.
  target_link_options(kvhal_conformance PRIVATE -static -static-libgcc -static-libstdc++)
  target_link_libraries(kvhal_conformance PRIVATE kvhal_binder ole32 oleaut32 uuid advapi32 version user32
                        gdi32 kernel32)
  # Built with the DLL, so that a build of the windows configuration (the
  # windows.build test) leaves both.
  add_dependencies(kvhal_conformance KVHal)
else()
  add_test(NAME wine.conformance
    COMMAND bash ${KVHAL_CONFORMANCE_DIR}/run_conformance.sh ${CMAKE_BINARY_DIR}/wine-conformance-prefix
            ${KVHAL_DLL} ${KVHAL_WINDOWS_DIR}/tests/wine/conformance/kvhal_conformance.exe)
  set_tests_properties(wine.conformance PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 600)
endif()
