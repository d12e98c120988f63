# kvctl.exe: the same client against the registered KVHal.dll, or with
# --machine DIR against the KVHal.dll beside it bound to an emulated machine
# folder. Included from the windows build (cmake/windows.cmake); the sources
# come from sources.cmake. CLI11 and nlohmann-json are header-only; only their
# own include folders are added, not /usr/include.
include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
set(KVCTL_HEADERS_DIR ${CMAKE_BINARY_DIR}/kvctl-headers)
file(MAKE_DIRECTORY ${KVCTL_HEADERS_DIR})
file(CREATE_LINK /usr/include/CLI ${KVCTL_HEADERS_DIR}/CLI SYMBOLIC)
file(CREATE_LINK /usr/include/nlohmann ${KVCTL_HEADERS_DIR}/nlohmann SYMBOLIC)
# The machine folder's load, save and lock: one library, also linked by
# kvpanel_machine.exe (tools/kvpanel/windows.cmake).
add_library(kvctl_machine_folder STATIC ${KVCTL_FOLDER_SOURCES})
target_include_directories(kvctl_machine_folder PUBLIC ${KVCTL_DIR} ${KVCTL_DIR}/host)
target_include_directories(kvctl_machine_folder SYSTEM PUBLIC ${KVCTL_HEADERS_DIR})
target_link_libraries(kvctl_machine_folder PUBLIC kvhal_emu kernel32)
set(KVCTL_EXE_SOURCES ${KVCTL_MAIN} ${KVCTL_COMMON_SOURCES} ${KVCTL_WINDOWS_SOURCES} ${KVCTL_EMULATED_SOURCES})
list(REMOVE_ITEM KVCTL_EXE_SOURCES ${KVCTL_FOLDER_SOURCES})
add_executable(kvctl ${KVCTL_EXE_SOURCES} $<TARGET_OBJECTS:kvhal_win9x>)
set_target_properties(kvctl PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvctl PRIVATE ${KVCTL_DIR} ${KVCTL_DIR}/host ${PROJECT_SOURCE_DIR}/include)
target_include_directories(kvctl SYSTEM PRIVATE ${KVCTL_HEADERS_DIR})
# CLI11 without std::filesystem, whose Windows side imports functions that
# Windows 95 and 98 do not have.
target_compile_definitions(kvctl PRIVATE CLI11_HAS_FILESYSTEM=0)
target_link_options(kvctl PRIVATE -static -s)
target_link_libraries(kvctl PRIVATE kvhal_client kvctl_machine_folder kvhal_binder ole32 uuid user32 advapi32 kernel32)
