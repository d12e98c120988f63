# The C client's Windows programs, included from the windows build
# (cmake/windows.cmake); console subsystem and OS version 4.0.
#   kvhal_cclient.exe          the session (session.c, C89 from kvhal.h alone)
#                              on the registered KVHal.dll, through COM
#   kvhal_cclient_machine.exe  the same session on the real KVHal.dll beside
#                              it, bound to the emulated default machine
#                              (binder/); only its start-up is C++
set(KVHAL_CCLIENT_DIR ${PROJECT_SOURCE_DIR}/tools/cclient)
set(KVHAL_CCLIENT_LINK_OPTIONS -static -s
  -Wl,--subsystem,console:4.0 -Wl,--major-os-version,4 -Wl,--minor-os-version,0)

add_executable(kvhal_cclient ${KVHAL_CCLIENT_DIR}/session.c ${KVHAL_CCLIENT_DIR}/main_windows.c)
set_target_properties(kvhal_cclient PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvhal_cclient PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_compile_options(kvhal_cclient PRIVATE -std=c89 -pedantic)
target_link_options(kvhal_cclient PRIVATE ${KVHAL_CCLIENT_LINK_OPTIONS})
target_link_libraries(kvhal_cclient PRIVATE kvhal_client ole32 kernel32)

add_executable(kvhal_cclient_machine ${KVHAL_CCLIENT_DIR}/session.c ${KVHAL_CCLIENT_DIR}/main_machine.cpp
  $<TARGET_OBJECTS:kvhal_win9x>)
set_target_properties(kvhal_cclient_machine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kvhal_cclient_machine PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_compile_options(kvhal_cclient_machine PRIVATE $<$<COMPILE_LANGUAGE:C>:-std=c89 -pedantic>)
target_link_options(kvhal_cclient_machine PRIVATE ${KVHAL_CCLIENT_LINK_OPTIONS})
target_link_libraries(kvhal_cclient_machine PRIVATE kvhal_client kvhal_binder uuid ole32 kernel32)
