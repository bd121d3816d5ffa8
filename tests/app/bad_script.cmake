# A script with a malformed line on the demo scenes: exit code 2, the line number on stderr, no frames.
file(WRITE ${OUT}.script "at 5 tap 10 10\nat 6 hop\n")
execute_process(COMMAND ${APP} --demo --headless --script ${OUT}.script --trace
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "exit code ${rc}, expected 2")
endif()
string(FIND "${err}" "session script line 2: unknown command 'hop'" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no line-numbered error on stderr: ${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "a refused script still printed a trace: ${out}")
endif()
# A service the demo does not have: its line on stderr, traced or not.
file(WRITE ${OUT}.script "wait 5 frames\nservice consent ok\n")
foreach(trace "" "--trace")
  execute_process(COMMAND ${APP} --demo --headless --script ${OUT}.script ${trace}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "session script line 2: unknown service 'consent'" OR NOT out STREQUAL "")
    message(FATAL_ERROR "unknown service ${trace}: exit ${rc}, expected 2 with the line on stderr:\n${out}\n${err}")
  endif()
endforeach()
file(REMOVE ${OUT}.script ${OUT}.nowhere)
execute_process(COMMAND ${APP} --demo --headless --script ${OUT}.nowhere
  ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a missing script gave exit code ${rc}, expected 2")
endif()
