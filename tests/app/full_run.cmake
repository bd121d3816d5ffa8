# Plays SCRIPT (the lobby's run button, Normal, the BakeryTown card) with
# the built-in player (--autoplay) and seed 7, twice, each from a copy of
# the profile-run save folder (FIXTURE): both sessions exit 0 and print the
# same trace. The run must hold a boss battle won with rockets (the warning,
# the hit points from the tuning's "BossMaxHp" down to 0, then the
# Boss_Clear pattern), running items picked up, one result and the way back
# to the lobby.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

set(SEED 7)
run_script_twice(FROM ${FIXTURE} ARGS --autoplay)
set(road "${out}")
expect_last_line(a "${road}" "exit 0")

# The boss's hit points count down from the tuning row's maximum.
file(READ ${CONTENT}/InGameData/1072829231.csv tuning)
string(REPLACE "\r" "" tuning "${tuning}")
string(REGEX MATCH "^([^\n]*)\n([^\n]*)" found "${tuning}")
string(REPLACE "," ";" names "${CMAKE_MATCH_1}")
string(REPLACE "," ";" values "${CMAKE_MATCH_2}")
list(FIND names "BossMaxHp" at)
if(at LESS 0)
  message(FATAL_ERROR "the tuning row has no BossMaxHp")
endif()
list(GET values ${at} maxHp)
set(countdown "")
foreach(hp RANGE ${maxHp} 0 -1)
  list(APPEND countdown "boss hp ${hp}")
endforeach()

expect_count(a "${road}" "result score=[0-9]+" 1)
expect_count(a "${road}" "pattern Boss_Clear" 1)
expect_count(a "${road}" "boss warning" 1)
expect_in_order(a "${road}"
  "scene InGame" "pattern Normal" "log info: Obtain Running Item : [0-9]+" ${countdown}
  "pattern Boss_Clear" "result score=[0-9]+" "run return to lobby" "scene Main")
