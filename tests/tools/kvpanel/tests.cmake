# The tests of kvpanel.exe (windows build), run from the host build's ctest
# (included from cmake/windows_tests.cmake, which names KVHAL_WINDOWS_DIR
# and KVHAL_DLL):
#
#   kvpanel.exe.*   no runtime in it, and its resources (check_panel.sh)
#   kvpanel.wine.*  the panel under Wine, driven by kvpanel_driver.exe, each
#                   case on a virtual display of its own, in a Wine prefix of
#                   its own (so no lock with the other Wine tests). The
#                   pages' screenshots go to build/<host>/kvpanel-shots/.
set(KVPANEL_EXE ${KVHAL_WINDOWS_DIR}/kvpanel.exe)
set(KVPANEL_DRIVER ${KVHAL_WINDOWS_DIR}/tests/tools/kvpanel/kvpanel_driver.exe)
set(KVPANEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-panel-prefix)
set(KVPANEL_SHOTS ${CMAKE_BINARY_DIR}/kvpanel-shots)

# Whether it loads on Windows 95 and 98 is dll.windows9x.kvpanel.exe
# (cmake/windows_tests.cmake), with the other shipped programs.
foreach(check runtime resources)
  add_test(NAME kvpanel.exe.${check}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tools/kvpanel/check_panel.sh ${check} ${KVPANEL_EXE})
  set_tests_properties(kvpanel.exe.${check} PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 60)
endforeach()

set(KVPANEL_SESSION bash ${PROJECT_SOURCE_DIR}/tests/tools/kvpanel/wine/panel_session.sh
    ${KVPANEL_WINE_PREFIX} ${KVHAL_DLL} ${KVPANEL_EXE} ${KVPANEL_DRIVER})
function(kvpanel_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "STEP;SETUP;CLEANUP;REQUIRES;AFTER")
  add_test(NAME kvpanel.wine.${name} COMMAND ${KVPANEL_SESSION} ${arg_STEP})
  set_tests_properties(kvpanel.wine.${name} PROPERTIES RESOURCE_LOCK wine_panel_prefix TIMEOUT 300
    FIXTURES_REQUIRED "windows_build;${arg_REQUIRES}")
  foreach(property SETUP CLEANUP)
    if(arg_${property})
      set_tests_properties(kvpanel.wine.${name} PROPERTIES FIXTURES_${property} ${arg_${property}})
    endif()
  endforeach()
  if(arg_AFTER)
    set_tests_properties(kvpanel.wine.${name} PROPERTIES DEPENDS kvpanel.wine.${arg_AFTER})
  endif()
endfunction()

kvpanel_wine_test(prefix STEP prefix SETUP panel_prefix)
# Before regsvr32: the panel says that the library is not registered.
kvpanel_wine_test(unregistered STEP case unregistered REQUIRES panel_prefix)
kvpanel_wine_test(register STEP register SETUP panel_registered REQUIRES panel_prefix AFTER unregistered)
kvpanel_wine_test(no_driver STEP case no_driver ${KVPANEL_SHOTS}/no-driver REQUIRES panel_prefix panel_registered)
kvpanel_wine_test(ok_cancel STEP case ok_cancel REQUIRES panel_prefix panel_registered AFTER no_driver)
set(previous ok_cancel)
# The panel on the registered DLL bound to an emulated machine folder, when
# the windows build has the binder (kvpanel_machine.exe); the host kvctl
# makes the folders and reads them back.
if(EXISTS ${PROJECT_SOURCE_DIR}/binder/binding.h)
  kvpanel_wine_test(machine STEP machine machine $<TARGET_FILE:kvctl> ${KVPANEL_SHOTS}
                    REQUIRES panel_prefix panel_registered AFTER ok_cancel)
  kvpanel_wine_test(machine_changes STEP machine machine_changes $<TARGET_FILE:kvctl>
                    REQUIRES panel_prefix panel_registered AFTER machine)
  kvpanel_wine_test(machine_failsafe STEP machine machine_failsafe $<TARGET_FILE:kvctl>
                    REQUIRES panel_prefix panel_registered AFTER machine_changes)
  kvpanel_wine_test(machine_presets STEP machine machine_presets $<TARGET_FILE:kvctl>
                    REQUIRES panel_prefix panel_registered AFTER machine_failsafe)
  kvpanel_wine_test(machine_refused STEP machine machine_refused $<TARGET_FILE:kvctl>
                    REQUIRES panel_prefix panel_registered AFTER machine_presets)
  # kvctl and kvctl.exe change the folder while the panel is open.
  kvpanel_wine_test(machine_shared STEP machine machine_shared $<TARGET_FILE:kvctl>
                    REQUIRES panel_prefix panel_registered AFTER machine_refused)
  kvpanel_wine_test(machine_failsafe_reset STEP machine machine_failsafe_reset $<TARGET_FILE:kvctl>
                    REQUIRES panel_prefix panel_registered AFTER machine_shared)
  set(previous machine_failsafe_reset)
  foreach(name keep_no keyboard monitor reset_cancel display2 viewport_fit)
    kvpanel_wine_test(machine_${name} STEP machine machine_${name} $<TARGET_FILE:kvctl>
                      REQUIRES panel_prefix panel_registered AFTER ${previous})
    set(previous machine_${name})
  endforeach()
  kvpanel_wine_test(machine_large_fonts STEP machine machine_large_fonts $<TARGET_FILE:kvctl> ${KVPANEL_SHOTS}
                    REQUIRES panel_prefix panel_registered AFTER ${previous})
  set(previous machine_large_fonts)
  # The folder's messages: no machine, a broken one, another program holding it, a save that fails.
  foreach(name folder_words busy save_failed)
    kvpanel_wine_test(machine_${name} STEP machine machine_${name} $<TARGET_FILE:kvctl>
                      REQUIRES panel_prefix panel_registered AFTER ${previous})
    set(previous machine_${name})
  endforeach()
endif()
# Last, as it registers a copy of the DLL for a while (and the DLL again after).
kvpanel_wine_test(deleted_dll STEP case deleted_dll REQUIRES panel_prefix panel_registered AFTER ${previous})
kvpanel_wine_test(shutdown STEP shutdown CLEANUP "panel_prefix;panel_registered")
