# Runs lumo-script on SCENARIO, which is no readable scenario file: it must exit with 2 and
# say MESSAGE on standard error.
execute_process(COMMAND ${RUNNER} ${SCENARIO} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "lumo-script exited with ${rc}, not 2\n${err}\n${out}")
endif()
string(FIND "${err}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the message does not say '${MESSAGE}':\n${err}")
endif()
