# kvtray.exe, the notification-area quick switch (windows build; included from
# cmake/windows.cmake after tools/kvpanel/windows.cmake): its own window and
# menu over the panel's models, the panel's keep-or-restore dialog and its
# object source (windows/library.cpp), and the panel's resources. No runtime,
# Windows 4.0, as the panel (kvhal_no_runtime_module).
set(KVTRAY_DIR ${PROJECT_SOURCE_DIR}/tools/kvtray)
file(GLOB KVTRAY_SOURCES CONFIGURE_DEPENDS ${KVTRAY_DIR}/*.cpp ${KVPANEL_DIR}/model/*.cpp)
foreach(shared keep_dialog controls library registration identifiers)
  list(APPEND KVTRAY_SOURCES ${KVPANEL_DIR}/windows/${shared}.cpp)
endforeach()
add_executable(kvtray WIN32 ${KVTRAY_SOURCES} ${KVTRAY_DIR}/kvtray.rc)
set_target_properties(kvtray PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvtray PRIVATE ${KVTRAY_DIR} ${KVPANEL_DIR}/model ${KVPANEL_DIR}/windows
                           ${PROJECT_SOURCE_DIR}/include)
kvhal_no_runtime_module(kvtray ENTRY _kvtrayStart)
target_link_libraries(kvtray PRIVATE kvhal_client uuid gcc comctl32 ole32 shell32 user32 gdi32 advapi32 kernel32)

