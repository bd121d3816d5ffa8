# Plays SCRIPT (the boot to the lobby, then the lobby's free-reward video,
# granted by the desktop ads stand-in) twice from empty save folders: both
# runs end with exit 0 and print the same trace; the video is reported once,
# as the first one watched, and the reward the shipped configuration names
# ("AdReward_Lobby") is credited once, after the report.
file(REMOVE_RECURSE ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/run_app.cmake)

# The reward as the shipped configuration table names it: "<item>:<count>".
file(GLOB tables ${CONTENT}/GameData/*.csv)
set(reward "")
foreach(table IN LISTS tables)
  file(STRINGS ${table} rows REGEX "^AdReward_Lobby,")
  if(rows)
    set(reward "${rows}")
  endif()
endforeach()
if(NOT reward MATCHES "^AdReward_Lobby,([A-Z_]+):([0-9]+)\r?$")
  message(FATAL_ERROR "no 'AdReward_Lobby,<item>:<count>' row in ${CONTENT}/GameData: '${reward}'")
endif()
set(item "${CMAKE_MATCH_1}")
set(count "${CMAKE_MATCH_2}")

run_script_twice()

# How often a whole trace line (after its frame number) matches `pattern`.
function(count_lines pattern result)
  string(REGEX MATCHALL "\n[0-9]+ ${pattern}\n" found "\n${out}")
  list(LENGTH found n)
  set(${result} ${n} PARENT_SCOPE)
endfunction()

foreach(line "log warning: LobbyUIManager: no rewarded video service, the video fails"
    "log warning: GameDataLoader: no loading overlay to show or hide")
  string(FIND "${out}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the trace holds '${line}'; see ${OUT}/a.trace")
  endif()
endforeach()

count_lines("analytics watch_reward_ad .*" reports)
count_lines("analytics watch_reward_ad from=lobby count=1" first_watch)
if(NOT reports EQUAL 1 OR NOT first_watch EQUAL 1)
  message(FATAL_ERROR "expected one 'analytics watch_reward_ad from=lobby count=1' line and no other report "
    "of a video, found ${reports}; see ${OUT}/a.trace")
endif()

count_lines("item ${item} [+-][0-9]+ held [0-9]+" changes)
count_lines("item ${item} \\+${count} held ${count}" credits)
if(NOT changes EQUAL 1 OR NOT credits EQUAL 1)
  message(FATAL_ERROR "expected '${item}' to change once, by +${count} to ${count}, found ${changes} changes; "
    "see ${OUT}/a.trace")
endif()

# The tap, then the report, then the credit.
string(FIND "${out}" "tap-ui Canvas_Lobby/i_UILobby/Button_AdReward" tap)
string(FIND "${out}" "analytics watch_reward_ad from=lobby count=1" report)
string(FIND "${out}" "item ${item} +${count} held ${count}" credit)
if(tap EQUAL -1 OR NOT tap LESS report OR NOT report LESS credit)
  message(FATAL_ERROR "the tap, the report and the credit are not in that order; see ${OUT}/a.trace")
endif()

if(NOT out MATCHES "\nexit 0\n$")
  message(FATAL_ERROR "the trace does not end with 'exit 0'; see ${OUT}/a.trace")
endif()
file(REMOVE_RECURSE ${OUT})
