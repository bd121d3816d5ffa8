# Plays SCRIPT (the whole road of a run: lobby, world map, run, pause, death,
# continue, death, result, lobby) twice from copies of the profile-run save
# folder (FIXTURE): both runs end with exit 0 and print the same trace. The
# script holds its milestones; here, what it cannot say: each step once and
# in the road's order, the lobby opening twice, and a second process on the
# first run's save folder that finds the run credited (the fixture's coins
# plus the run's, the run's score as the best).
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

run_script_twice(FROM ${FIXTURE})
set(road "${out}")
expect_last_line(a "${road}" "exit 0")

foreach(once "scene InGame" "run start" "analytics use_resurrection use_count=1" "analytics end_game .*"
    "analytics game_play_count .*" "analytics interstitial_ad" "run return to lobby")
  expect_count(a "${road}" "${once}" 1)
endforeach()
expect_count(a "${road}" "lobby start" 2)
expect_in_order(a "${road}"
  "lobby start" "scene InGame" "run state PLAYING" "log info: Obtain Running Item : 18"
  "hero dead at 120" "analytics use_resurrection use_count=1" "log info: Expire Running Item : 18"
  "hero dead at 200" "analytics end_game .* resurrection_count=1" "analytics game_play_count count=1"
  "analytics interstitial_ad" "run return to lobby" "scene Main" "lobby start")

# What the run credited, read from its own trace.
string(REGEX MATCH "\n[0-9]+ item COIN ([0-9]+)\n" found "\n${road}")
set(before "${CMAKE_MATCH_1}")
string(REGEX MATCH "\n[0-9]+ item COIN \\+([0-9]+) held ([0-9]+)\n" found "${road}")
set(gained "${CMAKE_MATCH_1}")
string(REGEX MATCH "\n[0-9]+ analytics end_game score=([0-9]+) " found "${road}")
set(score "${CMAKE_MATCH_1}")
if(before STREQUAL "" OR gained STREQUAL "" OR score STREQUAL "")
  message(FATAL_ERROR "the road's trace lacks the coins at boot, the run's coin credit or its score; see ${OUT}/a.trace")
endif()
math(EXPR coins "${before} + ${gained}")

# A second process on the first run's save folder.
run_app(a --frames 600)
expect_in_order(a "${out}" "item COIN ${coins}" "level 2 character [0-9]+" "profile top_score=${score}" "lobby start")
file(REMOVE_RECURSE ${OUT})
