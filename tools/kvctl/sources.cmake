# kvctl's sources, the one list both builds use (CMakeLists.txt for the host,
# windows.cmake for kvctl.exe): main.cpp, the common sources (this folder
# and commands/), and one backend folder per build (host/ or windows/).
# Globbed: a new file needs no edit here.
set(KVCTL_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KVCTL_MAIN ${KVCTL_DIR}/main.cpp)
file(GLOB KVCTL_COMMON_SOURCES CONFIGURE_DEPENDS ${KVCTL_DIR}/*.cpp ${KVCTL_DIR}/commands/*.cpp)
list(REMOVE_ITEM KVCTL_COMMON_SOURCES ${KVCTL_MAIN})
file(GLOB KVCTL_HOST_SOURCES CONFIGURE_DEPENDS ${KVCTL_DIR}/host/*.cpp)
file(GLOB KVCTL_WINDOWS_SOURCES CONFIGURE_DEPENDS ${KVCTL_DIR}/windows/*.cpp)
