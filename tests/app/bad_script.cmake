# A script with a malformed line on the demo scenes: exit code 2, the line number on stderr, no frames.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(WRITE ${OUT}.script "at 5 tap 10 10\nat 6 hop\n")
expect_script_refused("unknown command" "session script line 2: unknown command 'hop'"
  --demo --headless --script ${OUT}.script --trace)
# A service the demo does not have: its line on stderr, traced or not.
file(WRITE ${OUT}.script "wait 5 frames\nservice consent ok\n")
foreach(trace "" "--trace")
  expect_script_refused("unknown service ${trace}" "session script line 2: unknown service 'consent'"
    --demo --headless --script ${OUT}.script ${trace})
endforeach()
file(REMOVE ${OUT}.script ${OUT}.nowhere)
execute_process(COMMAND ${APP} --demo --headless --script ${OUT}.nowhere
  ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a missing script gave exit code ${rc}, expected 2")
endif()
