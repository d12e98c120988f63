# The conformance suite of the shipped KVHal.dll under Wine
# (tests/wine/conformance/). Included from both configurations:
#
# - windows build (cmake/windows.cmake, after the KVHal target and
#   tests/wine): the mingw program kvhal_conformance.exe on the Wine tests'
#   harness, statically linked with the emulated machine and the binder,
#   which puts it behind the loaded DLL.
# - host build (cmake/windows_tests.cmake, which sets KVHAL_WINDOWS_DIR and
#   KVHAL_DLL): the ctest wine.conformance, run on the windows build's DLL in
#   a throwaway Wine prefix of its own, so it needs no lock with the other
#   Wine tests.
set(KVHAL_CONFORMANCE_DIR ${PROJECT_SOURCE_DIR}/tests/wine/conformance)

if(WIN32)
  # A program of the Wine tests' harness (kvhal_wine_program, tests/wine).
  # The client session of tests/client_support, made through COM's runtime, and
  # the end-to-end scenario that the host runs too.
  file(GLOB KVHAL_CONFORMANCE_SOURCES CONFIGURE_DEPENDS ${KVHAL_CONFORMANCE_DIR}/*.cpp)
  kvhal_wine_program(kvhal_conformance ${CMAKE_BINARY_DIR}/tests/wine/conformance ${KVHAL_CONFORMANCE_SOURCES}
    ${PROJECT_SOURCE_DIR}/tests/client_support/session.cpp ${PROJECT_SOURCE_DIR}/tests/client_support/session_com.cpp
    ${PROJECT_SOURCE_DIR}/tests/client_support/end_to_end.cpp)
  target_include_directories(kvhal_conformance PRIVATE ${KVHAL_CONFORMANCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(kvhal_conformance PRIVATE kvhal_client)
  # Built with the DLL, so that a build of the windows configuration (the
  # windows.build test) leaves both.
  add_dependencies(kvhal_conformance KVHal)
else()
  # Every case in one run: a fresh prefix, the DLL registered, then
  # "kvhal_conformance.exe --all <dll>".
  add_test(NAME wine.conformance
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/wine_session.sh ${CMAKE_BINARY_DIR}/wine-conformance-prefix
            ${KVHAL_DLL} ${KVHAL_WINDOWS_DIR}/tests/wine/conformance/kvhal_conformance.exe suite)
  set_tests_properties(wine.conformance PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 600)
endif()
