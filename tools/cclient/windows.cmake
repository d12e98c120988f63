# kvhal_cclient.exe: the C client against the registered KVHal.dll. Included
# from the windows build (cmake/windows.cmake). C89 from kvhal.h alone; the
# program imports only the C runtime, ole32 and kernel32, console subsystem
# and OS version 4.0.
set(KVHAL_CCLIENT_DIR ${PROJECT_SOURCE_DIR}/tools/cclient)
add_executable(kvhal_cclient ${KVHAL_CCLIENT_DIR}/session.c ${KVHAL_CCLIENT_DIR}/main_windows.c)
set_target_properties(kvhal_cclient PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvhal_cclient PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_compile_options(kvhal_cclient PRIVATE -std=c89 -pedantic -Wall -Wextra -Werror)
target_link_options(kvhal_cclient PRIVATE -static
  -Wl,--subsystem,console:4.0 -Wl,--major-os-version,4 -Wl,--minor-os-version,0)
target_link_libraries(kvhal_cclient PRIVATE ole32 kernel32)
