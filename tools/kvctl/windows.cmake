# kvctl.exe: the same client against the registered KVHal.dll. Included from
# the windows build (cmake/windows.cmake); the sources come from
# sources.cmake. CLI11 and nlohmann-json are header-only; only their own
# include folders are added, not /usr/include.
include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
set(KVCTL_HEADERS_DIR ${CMAKE_BINARY_DIR}/kvctl-headers)
file(MAKE_DIRECTORY ${KVCTL_HEADERS_DIR})
file(CREATE_LINK /usr/include/CLI ${KVCTL_HEADERS_DIR}/CLI SYMBOLIC)
file(CREATE_LINK /usr/include/nlohmann ${KVCTL_HEADERS_DIR}/nlohmann SYMBOLIC)
add_executable(kvctl ${KVCTL_MAIN} ${KVCTL_COMMON_SOURCES} ${KVCTL_WINDOWS_SOURCES})
set_target_properties(kvctl PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvctl PRIVATE ${KVCTL_DIR} ${PROJECT_SOURCE_DIR}/include)
target_include_directories(kvctl SYSTEM PRIVATE ${KVCTL_HEADERS_DIR})
target_link_options(kvctl PRIVATE -static)
target_link_libraries(kvctl PRIVATE ole32 uuid user32 kernel32)
