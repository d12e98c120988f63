# Tests of the windows build, run from the host build's ctest so that one run
# reports host and Windows results together. KVHAL_WINDOWS_DIR is the windows
# build directory (configured with the windows preset or by windows.build).
#
#   windows.build  builds KVHal.dll and the Wine test program (fixture)
#   dll.*          reads the DLL's headers, imports, exports, size, resources
#   wine.*         registers and uses the DLL in a throwaway Wine prefix
set(KVHAL_DLL ${KVHAL_WINDOWS_DIR}/KVHal.dll)
set(KVHAL_WINE_CLIENT ${KVHAL_WINDOWS_DIR}/tests/wine/kvhal_wine_tests.exe)
set(KVHAL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

add_test(NAME windows.build
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${KVHAL_WINDOWS_DIR}
          -DGENERATOR=${CMAKE_GENERATOR} -P ${PROJECT_SOURCE_DIR}/cmake/build_windows.cmake)
set_tests_properties(windows.build PROPERTIES FIXTURES_SETUP windows_build TIMEOUT 900)

foreach(check imports exports headers size version typelib)
  add_test(NAME dll.${check}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/dll/check_dll.sh ${check} ${KVHAL_DLL})
  set_tests_properties(dll.${check} PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 60)
endforeach()

# Every program the windows build ships would load on Windows 95 and 98: its
# imports against the allow-list of each system DLL (tests/dll/windows9x/),
# its subsystem and OS versions 4.0. The planted program imports one later
# function, and the check must report exactly that one.
set(KVHAL_SHIPPED_PROGRAMS KVHal.dll kvctl.exe kvhal_demo.exe kvhal_cclient.exe kvhal_cclient_machine.exe
    kvpanel.exe kvpanel_machine.exe kvpanel.cpl kvtray.exe kvtray_machine.exe)
foreach(program ${KVHAL_SHIPPED_PROGRAMS})
  add_test(NAME dll.windows9x.${program}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/dll/check_windows9x.sh ${KVHAL_WINDOWS_DIR}/${program})
  set_tests_properties(dll.windows9x.${program} PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 60)
endforeach()
add_test(NAME dll.windows9x.planted
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/dll/check_windows9x.sh ${KVHAL_WINDOWS_DIR}/tests/dll/later_import.exe)
set_tests_properties(dll.windows9x.planted PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 60
  PASS_REGULAR_EXPRESSION
  "FAIL: later_import.exe: imports GetFileSizeEx from KERNEL32.dll, which is not in KERNEL32.txt[^\n]*\nwindows9x: later_import.exe: [0-9]+ imports, 1 not on Windows 9x")

set(KVHAL_WINE_SESSION bash ${PROJECT_SOURCE_DIR}/tests/wine/wine_session.sh
    ${KVHAL_WINE_PREFIX} ${KVHAL_DLL} ${KVHAL_WINE_CLIENT})
function(kvhal_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "STEP;SETUP;CLEANUP;REQUIRES")
  add_test(NAME wine.${name} COMMAND ${KVHAL_WINE_SESSION} ${arg_STEP})
  # One prefix: the Wine tests run one at a time.
  set_tests_properties(wine.${name} PROPERTIES RESOURCE_LOCK wine_prefix TIMEOUT 300
    FIXTURES_REQUIRED "windows_build;${arg_REQUIRES}")
  if(arg_SETUP)
    set_tests_properties(wine.${name} PROPERTIES FIXTURES_SETUP ${arg_SETUP})
  endif()
  if(arg_CLEANUP)
    set_tests_properties(wine.${name} PROPERTIES FIXTURES_CLEANUP ${arg_CLEANUP})
  endif()
endfunction()

kvhal_wine_test(prefix STEP prefix SETUP wine_prefix)
kvhal_wine_test(register STEP register SETUP wine_registered REQUIRES wine_prefix)
kvhal_wine_test(com STEP case com REQUIRES wine_prefix wine_registered)
kvhal_wine_test(registration_calls STEP case registration_calls REQUIRES wine_prefix wine_registered)
kvhal_wine_test(module STEP case module REQUIRES wine_prefix)
kvhal_wine_test(version STEP case version REQUIRES wine_prefix)
# The binder (binder/) on the DLL and on its probe DLL.
foreach(name binder_served binder_unserved binder_twice binder_unbind)
  kvhal_wine_test(${name} STEP case ${name} REQUIRES wine_prefix)
endforeach()
kvhal_wine_test(binder_com STEP case binder_com REQUIRES wine_prefix wine_registered)
add_test(NAME wine.kvctl COMMAND ${KVHAL_WINE_SESSION} kvctl ${KVHAL_WINDOWS_DIR}/kvctl.exe)
set_tests_properties(wine.kvctl PROPERTIES RESOURCE_LOCK wine_prefix TIMEOUT 300
  FIXTURES_REQUIRED "windows_build;wine_prefix;wine_registered")
# The demo on the real DLL bound to the emulated machine prints what the
# host demo prints.
add_test(NAME wine.demo COMMAND ${KVHAL_WINE_SESSION} demo ${KVHAL_WINDOWS_DIR}/kvhal_demo.exe
                                $<TARGET_FILE:kvhal_demo>)
set_tests_properties(wine.demo PROPERTIES RESOURCE_LOCK wine_prefix TIMEOUT 300
  FIXTURES_REQUIRED "windows_build;wine_prefix")
# kvctl.exe --machine (the real DLL bound to the emulated machine of the
# folder) and the host kvctl agree on every command of
# tests/wine/kvctl_commands.txt: output, exit status, folders afterwards.
add_test(NAME wine.kvctl_machine COMMAND ${KVHAL_WINE_SESSION} kvctl_machine ${KVHAL_WINDOWS_DIR}/kvctl.exe
                                         $<TARGET_FILE:kvctl>)
set_tests_properties(wine.kvctl_machine PROPERTIES RESOURCE_LOCK wine_prefix TIMEOUT 300
  FIXTURES_REQUIRED "windows_build;wine_prefix")
# kvctl.exe --machine offers the rates the host kvctl and the panel offer
# for a stored list with an empty item ("60,,85").
add_test(NAME wine.kvctl_rates COMMAND ${KVHAL_WINE_SESSION} kvctl_rates ${KVHAL_WINDOWS_DIR}/kvctl.exe
                                       $<TARGET_FILE:kvctl>)
set_tests_properties(wine.kvctl_rates PROPERTIES RESOURCE_LOCK wine_prefix TIMEOUT 300
  FIXTURES_REQUIRED "windows_build;wine_prefix")
# One machine folder changed at once by the host kvctl and kvctl.exe from
# two Wine prefixes of its own, then commands killed at random moments.
add_test(NAME wine.shared_folder COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine/shared_folder.sh
                                         ${CMAKE_BINARY_DIR}/wine-shared-folder ${KVHAL_WINDOWS_DIR}/kvctl.exe
                                         $<TARGET_FILE:kvctl> 30 100)
set_tests_properties(wine.shared_folder PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED windows_build)
# The IDL, the header, the type library and the C client.
include(${PROJECT_SOURCE_DIR}/cmake/idl_tests.cmake)
kvhal_wine_test(unregister STEP unregister CLEANUP wine_registered REQUIRES wine_prefix)
kvhal_wine_test(shutdown STEP shutdown CLEANUP wine_prefix)

# The conformance suite of the DLL, in its own Wine prefix.
include(${PROJECT_SOURCE_DIR}/cmake/wine_conformance.cmake)

# kvpanel.exe: its checks and its Wine tests (tests/tools/kvpanel/tests.cmake).
include(${PROJECT_SOURCE_DIR}/tests/tools/kvpanel/tests.cmake)
# kvpanel.cpl in Wine's Control Panel.
include(${PROJECT_SOURCE_DIR}/tests/tools/kvpanel/applet_tests.cmake)

# The release package and the installer (tests/setup/tests.cmake).
include(${PROJECT_SOURCE_DIR}/tests/setup/tests.cmake)
