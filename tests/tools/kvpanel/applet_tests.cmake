# kvpanel.cpl's Wine cases (included from cmake/windows_tests.cmake after
# tests/tools/kvpanel/tests.cmake, whose prefix and registered DLL they use):
#   kvpanel.wine.applet         control.exe kvpanel.cpl opens the sheet
#   kvpanel.wine.control_panel  the Control Panel window lists the applet
#   kvpanel.wine.tray           kvtray.exe in Wine's notification area
#   kvpanel.wine.tray_machine   kvtray_machine.exe on an emulated machine folder
# Their screenshots go to build/<host>/kvpanel-shots/applet/.
kvpanel_wine_test(applet STEP case applet ${KVPANEL_SHOTS}/applet REQUIRES panel_prefix panel_registered)
kvpanel_wine_test(control_panel STEP case control_panel ${KVPANEL_SHOTS}/applet
                  REQUIRES panel_prefix panel_registered AFTER applet)
kvpanel_wine_test(tray STEP case tray ${KVPANEL_SHOTS}/applet REQUIRES panel_prefix panel_registered
                  AFTER control_panel)
# kvtray_machine.exe on the emulated default machine (the driver answers):
# its rates, the countdown's No and Yes, the folder read back and free while
# the tray merely sits.
if(EXISTS ${PROJECT_SOURCE_DIR}/binder/binding.h)
  kvpanel_wine_test(tray_machine STEP machine tray_machine $<TARGET_FILE:kvctl> ${KVPANEL_SHOTS}/applet
                    REQUIRES panel_prefix panel_registered AFTER tray)
endif()
# The panel's deleted-DLL case stays the last one on the prefix.
set_property(TEST kvpanel.wine.deleted_dll APPEND PROPERTY DEPENDS kvpanel.wine.tray kvpanel.wine.tray_machine)
