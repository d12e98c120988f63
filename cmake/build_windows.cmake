# Builds the windows configuration in BINARY_DIR (cmake -P), configuring it
# first, as the windows preset does, when it has not been configured yet.
if(NOT EXISTS "${BINARY_DIR}/CMakeCache.txt")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
            --toolchain "${SOURCE_DIR}/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel
    RESULT_VARIABLE configured)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring the windows build in ${BINARY_DIR} failed")
  endif()
endif()
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BINARY_DIR}" --parallel ${jobs}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the windows configuration in ${BINARY_DIR} failed")
endif()
