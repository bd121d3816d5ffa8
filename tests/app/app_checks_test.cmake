# The shared helpers on small traces: a count sees every matching line, also
# two in a row, and `.*` in a pattern stays within its line; the order and
# the last line are read as whole lines.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
set(failures "")

function(expect_counted label text pattern expected)
  count_lines("${text}" "${pattern}" n)
  if(NOT n EQUAL expected)
    set(failures "${failures}\n${label}: counted ${n}, expected ${expected}" PARENT_SCOPE)
  endif()
endfunction()

set(trace "log info: settings\n1 notifications clear delivered\n1 notifications clear delivered\n2 scene Loading\n")
string(APPEND trace "303 analytics watch_reward_ad from=lobby count=1\n304 analytics watch_reward_ad from=lobby count=2\n")
string(APPEND trace "305 log info: [a;b] brackets\n306 analytics watch_reward_ad from=lobby count=10\nexit 0\n")

expect_counted("two lines in a row" "${trace}" "notifications clear delivered" 2)
expect_counted("'.*' within a line" "${trace}" "analytics watch_reward_ad .*" 3)
expect_counted("a whole line, not its start" "${trace}" "analytics watch_reward_ad from=lobby count=1" 1)
expect_counted("a line without a frame" "${trace}" "exit 0" 1)
expect_counted("a line with ';' and brackets" "${trace}" "log info: \\[a;b\\] brackets" 1)
expect_counted("the lines after it" "${trace}" "exit [0-9]+" 1)
expect_counted("none" "${trace}" "scene Main" 0)

if(failures)
  message(FATAL_ERROR "app check helpers:${failures}")
endif()
# These fail the check themselves when they do not hold.
expect_in_order(t "${trace}" "notifications clear delivered" "scene Loading" "exit 0")
expect_lines(t "${trace}" "scene Loading" "analytics watch_reward_ad from=lobby count=2")
expect_last_line(t "${trace}" "exit 0")
