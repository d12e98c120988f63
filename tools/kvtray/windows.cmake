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


# kvtray_machine.exe: the same tray on the registered KVHal.dll bound to an
# emulated machine folder, as kvpanel_machine.exe is the panel (the panel's
# emulated object source, folder client and machine-folder program), for the
# Wine tests. Not shipped: it links the emulation and the C++ runtime
# statically, with the few runtime imports Windows 95/98 lack defined over
# ones they have (tools/win9x/).
if(TARGET kvhal_binder)
  set(KVTRAY_MACHINE_SOURCES ${KVTRAY_SOURCES})
  list(FILTER KVTRAY_MACHINE_SOURCES EXCLUDE REGEX "/(tray_start|library)\\.cpp$")
  foreach(emulated library_emulated folder_client machine_program)
    list(APPEND KVTRAY_MACHINE_SOURCES ${KVPANEL_DIR}/emulated/${emulated}.cpp)
  endforeach()
  add_executable(kvtray_machine WIN32 ${KVTRAY_MACHINE_SOURCES} ${KVTRAY_DIR}/emulated/main_emulated.cpp
                 ${KVTRAY_DIR}/kvtray.rc $<TARGET_OBJECTS:kvhal_win9x>)
  set_target_properties(kvtray_machine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(kvtray_machine PRIVATE ${KVTRAY_DIR} ${KVPANEL_DIR}/model ${KVPANEL_DIR}/windows
                             ${KVPANEL_DIR}/emulated ${PROJECT_SOURCE_DIR}/include)
  target_link_options(kvtray_machine PRIVATE -static -s)
  target_link_libraries(kvtray_machine PRIVATE kvhal_client kvctl_machine_folder kvhal_binder uuid comctl32 ole32
                        shell32 user32 gdi32 advapi32 kernel32)
endif()
