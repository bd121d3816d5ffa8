# Plays SCRIPT over the boot to the lobby twice, each time from an empty
# save folder: both runs must end with exit 0 and print the same trace. The
# script checks that the milestones are reached; here, that each play-time
# milestone is sent once, of 5 minutes, that the task hub's reports are
# whole lines, and that no stored value reaches the trace.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

run_script_twice()

foreach(event total_play_time session_play_time)
  expect_count(a "${out}" "analytics ${event} play_time=[0-9]+.*" 1)
  expect_count(a "${out}" "analytics ${event} play_time=5" 1)
endforeach()

# The task hub reports the saved profile when it is made.
expect_lines(a "${out}" "task LEVEL_UP 0 1" "task OBTAIN_INTERIOR 0 [0-9]+")

# The values the game stored, e.g. the player's id, stay out of the trace.
file(READ ${OUT}/a/preferences.json prefs)
string(REGEX MATCH "\"UserID\" *: *\"([^\"]+)\"" found "${prefs}")
if(NOT found)
  message(FATAL_ERROR "no UserID in ${OUT}/a/preferences.json")
endif()
string(FIND "${out}" "${CMAKE_MATCH_1}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the stored UserID value appears in the trace")
endif()

expect_last_line(a "${out}" "exit 0")
