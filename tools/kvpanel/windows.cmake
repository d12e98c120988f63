# kvpanel.exe, the display-settings utility (windows build; included from
# cmake/windows.cmake). Like the DLL it links no C or C++ runtime
# (kvhal_no_runtime_module: no exceptions, no RTTI, the DLL's memory
# functions), with its own entry point (windows/start.cpp). It imports only
# system functions that Windows 95 exports (tests/tools/kvpanel/check_panel.sh).
set(KVPANEL_DIR ${PROJECT_SOURCE_DIR}/tools/kvpanel)
file(GLOB KVPANEL_SOURCES CONFIGURE_DEPENDS ${KVPANEL_DIR}/model/*.cpp ${KVPANEL_DIR}/windows/*.cpp)
add_executable(kvpanel WIN32 ${KVPANEL_SOURCES} ${KVPANEL_DIR}/windows/kvpanel.rc)
set_target_properties(kvpanel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvpanel PRIVATE ${KVPANEL_DIR}/model ${KVPANEL_DIR}/windows ${PROJECT_SOURCE_DIR}/include)
kvhal_no_runtime_module(kvpanel ENTRY _kvpanelStart)
# libuuid gives IID_IUnknown; libgcc the compiler helpers; then the system DLLs.
target_link_libraries(kvpanel PRIVATE kvhal_client uuid gcc comctl32 ole32 user32 gdi32 advapi32 kernel32)

# kvpanel_machine.exe: the same model, window code and resources on the
# registered KVHal.dll bound to an emulated machine folder (emulated/; the
# folder's load, save and lock are kvctl's), for the Wine tests and
# scripts/panel.sh. A demo and test program, not shipped: it links
# the emulation and the C++ runtime statically, so its own entry point and
# object source replace start.cpp and library.cpp, and the runtime's memory
# functions are its own. Built when the windows build has the binder.
if(TARGET kvhal_binder)
  set(KVPANEL_MACHINE_SOURCES ${KVPANEL_SOURCES})
  list(FILTER KVPANEL_MACHINE_SOURCES EXCLUDE REGEX "/windows/(start|library)\\.cpp$")
  file(GLOB KVPANEL_EMULATED_SOURCES CONFIGURE_DEPENDS ${KVPANEL_DIR}/emulated/*.cpp)
  # With the few runtime imports Windows 95/98 lack defined over ones they
  # have (tools/win9x/), so that it loads there too.
  add_executable(kvpanel_machine WIN32 ${KVPANEL_MACHINE_SOURCES} ${KVPANEL_EMULATED_SOURCES}
                 ${KVPANEL_DIR}/windows/kvpanel.rc $<TARGET_OBJECTS:kvhal_win9x>)
  set_target_properties(kvpanel_machine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(kvpanel_machine PRIVATE ${KVPANEL_DIR}/model ${KVPANEL_DIR}/windows
                             ${PROJECT_SOURCE_DIR}/include)
  target_link_options(kvpanel_machine PRIVATE -static -s)
  target_link_libraries(kvpanel_machine PRIVATE kvhal_client kvctl_machine_folder kvhal_binder uuid comctl32 ole32 user32 gdi32 advapi32 kernel32)
endif()
