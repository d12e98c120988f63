# kvpanel.cpl, the panel as a Control Panel applet (windows build; included
# from cmake/windows.cmake after tools/kvpanel/windows.cmake): kvpanel.exe's
# model, window code and resources without its program entry point, behind
# CPlApplet (applet.cpp). Built as the program is (kvhal_no_runtime_module).
set(KVPANEL_APPLET_DIR ${PROJECT_SOURCE_DIR}/tools/kvpanel/applet)
set(KVPANEL_APPLET_SOURCES ${KVPANEL_SOURCES})
list(FILTER KVPANEL_APPLET_SOURCES EXCLUDE REGEX "/windows/start\\.cpp$")
add_library(kvpanel_applet SHARED ${KVPANEL_APPLET_SOURCES} ${KVPANEL_APPLET_DIR}/applet.cpp
  ${KVPANEL_APPLET_DIR}/applet.rc ${KVPANEL_APPLET_DIR}/kvpanel.def)
set_target_properties(kvpanel_applet PROPERTIES PREFIX "" OUTPUT_NAME kvpanel SUFFIX ".cpl"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvpanel_applet PRIVATE ${KVPANEL_DIR}/model ${KVPANEL_DIR}/windows ${KVPANEL_APPLET_DIR}
                           ${PROJECT_SOURCE_DIR}/include)
kvhal_no_runtime_module(kvpanel_applet ENTRY _kvpanelAppletEntry@12)
target_link_libraries(kvpanel_applet PRIVATE kvhal_client uuid gcc comctl32 ole32 user32 gdi32 advapi32 kernel32)
