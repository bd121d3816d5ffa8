# Runs APP --demo --headless --script SCRIPT --trace twice and compares the traces.
foreach(run 1 2)
  execute_process(COMMAND ${APP} --demo --headless --script ${SCRIPT} --trace
    OUTPUT_FILE ${OUT}.${run}.trace
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${rc}: ${err}")
  endif()
endforeach()
file(READ ${OUT}.1.trace first)
file(READ ${OUT}.2.trace second)
if(NOT first STREQUAL second)
  execute_process(COMMAND diff ${OUT}.1.trace ${OUT}.2.trace OUTPUT_VARIABLE delta)
  message(FATAL_ERROR "the two traces differ:\n${delta}")
endif()
# What the demo script is there to show.
foreach(expected
    "scene Meadow" "scene Tunnel" "log info: start pressed" "audio: play Menu clip=click"
    "hits Target" "coin out" "log info: back key" "service mark: " "exit after frame 600")
  string(FIND "${first}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks '${expected}'")
  endif()
endforeach()
if(first MATCHES "log error")
  message(FATAL_ERROR "the trace holds an error line")
endif()
