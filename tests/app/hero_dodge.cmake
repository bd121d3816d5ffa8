# Plays SCRIPT (the real hero on the test track: a swipe past the box, up
# the ramp onto the bus roof, a death on the crossing object, a paid
# continue, a death on a row of boxes, the offer declined) twice from copies
# of the profile-run save folder (FIXTURE): both runs end with exit 0 and
# print the same trace. The script holds its milestones; here, what it
# cannot say: the lane traced once, for the one swipe; each death once and
# in order; one continue; a score above 300; the way back to the lobby.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

run_script_twice(FROM ${FIXTURE})
set(road "${out}")
expect_last_line(a "${road}" "exit 0")

foreach(once "runner lane 1" "runner land bus" "runner dead Ob_Bakery_Roll" "runner dead Ob_Block"
    "analytics use_resurrection use_count=1" "analytics end_game .*")
  expect_count(a "${road}" "${once}" 1)
endforeach()
# The lane changes only at the swipe: no other lane line.
expect_count(a "${road}" "runner lane .*" 1)
expect_count(a "${road}" "runner dead .*" 2)
expect_in_order(a "${road}"
  "scene InGame" "run state PLAYING" "runner lane 1" "runner land bus" "runner dead Ob_Bakery_Roll"
  "analytics use_resurrection use_count=1" "runner dead Ob_Block" "analytics end_game .* resurrection_count=1"
  "scene Main")

string(REGEX MATCH "\n[0-9]+ analytics end_game score=([0-9]+) " found "\n${road}")
set(score "${CMAKE_MATCH_1}")
if(score STREQUAL "" OR score LESS_EQUAL 300)
  message(FATAL_ERROR "the run's score is '${score}', not above 300; see ${OUT}/a.trace")
endif()
