# cmake -DBUILD=<build folder> -DTARGET=<probe> -P expect_no_qt.cmake
# Passes only when the probe fails to compile because no Qt header is within its reach.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled: a Qt header is within reach of that layer's sources")
endif()
if(NOT output MATCHES "QWidget: No such file or directory")
  message(FATAL_ERROR "${TARGET} failed for another reason than the missing Qt header:\n${output}")
endif()
