# kvpanel.cpl's Wine cases (included from cmake/windows_tests.cmake after
# tests/tools/kvpanel/tests.cmake, whose prefix and registered DLL they use):
#   kvpanel.wine.applet         control.exe kvpanel.cpl opens the sheet
#   kvpanel.wine.control_panel  the Control Panel window lists the applet
#   kvpanel.wine.tray           kvtray.exe in Wine's notification area
# Their screenshots go to build/<host>/kvpanel-shots/applet/.
kvpanel_wine_test(applet STEP case applet ${KVPANEL_SHOTS}/applet REQUIRES panel_prefix panel_registered)
kvpanel_wine_test(control_panel STEP case control_panel ${KVPANEL_SHOTS}/applet
                  REQUIRES panel_prefix panel_registered AFTER applet)
kvpanel_wine_test(tray STEP case tray ${KVPANEL_SHOTS}/applet REQUIRES panel_prefix panel_registered
                  AFTER control_panel)
