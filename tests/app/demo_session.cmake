# Plays the demo session SCRIPT (--demo) twice: both runs exit with 0 and
# print the same trace. The script checks its own milestones; here what it
# cannot: the line after its last frame, and no error line anywhere.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

run_script_twice(DEMO)
string(FIND "${out}" "exit after frame 600" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the trace lacks 'exit after frame 600'; see ${OUT}/a.trace")
endif()
if(out MATCHES "log error")
  message(FATAL_ERROR "the trace holds an error line; see ${OUT}/a.trace")
endif()
