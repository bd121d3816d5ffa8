# Plays SCRIPT over the boot to the lobby twice, each time from an empty
# save folder: both runs must end with exit 0 and print the same trace, the
# play-time milestones must be sent once each, the task hub must report the
# saved profile when it is made, and no stored value may reach the trace.
file(REMOVE_RECURSE ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/run_app.cmake)

run_script_twice()

foreach(event total_play_time session_play_time)
  string(REGEX MATCHALL "\n[0-9]+ analytics ${event} play_time=[0-9]+" sent "${out}")
  list(LENGTH sent count)
  if(NOT count EQUAL 1 OR NOT out MATCHES "\n[0-9]+ analytics ${event} play_time=5\n")
    message(FATAL_ERROR "expected one '${event}' milestone, of 5 minutes:\n${out}")
  endif()
endforeach()

foreach(task "task LEVEL_UP 0 1" "task OBTAIN_INTERIOR 0 [0-9]+")
  if(NOT out MATCHES "\n[0-9]+ ${task}\n")
    message(FATAL_ERROR "the task hub did not report '${task}' when made:\n${out}")
  endif()
endforeach()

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

if(NOT out MATCHES "\nexit 0\n$")
  message(FATAL_ERROR "the trace does not end with 'exit 0':\n${out}")
endif()
