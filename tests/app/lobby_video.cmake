# Plays SCRIPT (the boot to the lobby, then the lobby's free-reward video,
# granted by the desktop ads stand-in) twice from empty save folders: both
# runs end with exit 0 and print the same trace. The script checks that the
# video is reported; here, that it is reported once, as the first one
# watched, that no warning of a missing video service or loading overlay
# comes in the whole run, and that the reward the shipped configuration
# names ("AdReward_Lobby") is credited once, after the report.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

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

foreach(line "log warning: LobbyUIManager: no rewarded video service, the video fails"
    "log warning: GameDataLoader: no loading overlay to show or hide")
  string(FIND "${out}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the trace holds '${line}'; see ${OUT}/a.trace")
  endif()
endforeach()

# One report of a video, the first one watched.
expect_count(a "${out}" "analytics watch_reward_ad .*" 1)
expect_count(a "${out}" "analytics watch_reward_ad from=lobby count=1" 1)
# The item changes once, by the reward.
expect_count(a "${out}" "item ${item} [+-][0-9]+ held [0-9]+" 1)
expect_count(a "${out}" "item ${item} \\+${count} held ${count}" 1)

# The tap, then the report, then the credit.
string(FIND "${out}" "tap-ui Canvas_Lobby/i_UILobby/Button_AdReward" tap)
string(FIND "${out}" "analytics watch_reward_ad from=lobby count=1" report)
string(FIND "${out}" "item ${item} +${count} held ${count}" credit)
if(tap EQUAL -1 OR NOT tap LESS report OR NOT report LESS credit)
  message(FATAL_ERROR "the tap, the report and the credit are not in that order; see ${OUT}/a.trace")
endif()

expect_last_line(a "${out}" "exit 0")
file(REMOVE_RECURSE ${OUT})
