# kvctl's sources, the one list both builds use (CMakeLists.txt for the host,
# windows.cmake for kvctl.exe): main.cpp, the common sources (this folder
# and commands/), and one backend folder per build (host/ or windows/;
# kvctl.exe also takes host/ but its file seam, for --machine).
# Globbed: a new file needs no edit here.
set(KVCTL_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KVCTL_MAIN ${KVCTL_DIR}/main.cpp)
file(GLOB KVCTL_COMMON_SOURCES CONFIGURE_DEPENDS ${KVCTL_DIR}/*.cpp ${KVCTL_DIR}/commands/*.cpp)
list(REMOVE_ITEM KVCTL_COMMON_SOURCES ${KVCTL_MAIN})
file(GLOB KVCTL_HOST_SOURCES CONFIGURE_DEPENDS ${KVCTL_DIR}/host/*.cpp)
file(GLOB KVCTL_WINDOWS_SOURCES CONFIGURE_DEPENDS ${KVCTL_DIR}/windows/*.cpp)
# kvctl.exe serves --machine DIR with the host backend as well, over its own
# file seam (windows/win32_file_system.cpp) instead of the POSIX one.
set(KVCTL_EMULATED_SOURCES ${KVCTL_HOST_SOURCES})
list(REMOVE_ITEM KVCTL_EMULATED_SOURCES ${KVCTL_DIR}/host/posix_file_system.cpp)
# The machine folder (load, save, lock), which kvpanel_machine.exe shares
# with kvctl.exe in the windows build: a static library of these files.
set(KVCTL_FOLDER_SOURCES ${KVCTL_DIR}/host/machine_folder.cpp ${KVCTL_DIR}/host/description_fields.cpp
    ${KVCTL_DIR}/host/description_text.cpp
    ${KVCTL_DIR}/machine_store.cpp ${KVCTL_DIR}/windows/win32_file_system.cpp)
