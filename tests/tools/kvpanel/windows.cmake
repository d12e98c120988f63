# The test programs of kvpanel.exe (windows build; included from
# cmake/windows.cmake). kvpanel_driver.exe drives kvpanel.exe under Wine
# (wine/); it uses the check harness of the Wine tests (tests/wine/wine_check.h).
file(GLOB KVPANEL_DRIVER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/tools/kvpanel/wine/*.cpp)
add_executable(kvpanel_driver ${KVPANEL_DRIVER_SOURCES} ${PROJECT_SOURCE_DIR}/tests/wine/wine_check.cpp)
set_target_properties(kvpanel_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/tools/kvpanel)
target_include_directories(kvpanel_driver PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine ${PROJECT_SOURCE_DIR}/tools/kvpanel/windows
                           ${PROJECT_SOURCE_DIR}/tools/kvtray)
# nlohmann-json (header-only, as kvctl.exe takes it) reads machine.json.
target_include_directories(kvpanel_driver SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/kvctl-headers)
# Statically linked: the program needs no runtime DLL inside the Wine prefix.
target_link_options(kvpanel_driver PRIVATE -static -static-libgcc -static-libstdc++)
target_link_libraries(kvpanel_driver PRIVATE comctl32 user32 gdi32 advapi32 kernel32)
add_dependencies(kvpanel_driver kvpanel)
