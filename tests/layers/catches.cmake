# Runs the layer check on TREE and fails unless it exits 1 with exactly the lines in EXPECT.
execute_process(COMMAND python3 ${CHECK} ${TREE} OUTPUT_VARIABLE report RESULT_VARIABLE status)
file(READ ${EXPECT} expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the layer check exited ${status} on the planted offenders, not 1")
endif()
if(NOT report STREQUAL expected)
  message(FATAL_ERROR "the layer check's report differs from ${EXPECT}:\n${report}")
endif()
