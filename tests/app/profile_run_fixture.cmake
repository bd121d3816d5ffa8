# The save-folder fixture profile-run (FIXTURE) boots, from a copy, straight
# to the lobby: no first run, level 2, its coins and PEANUT, and at least
# the continue price "Game_Countinue_First" of the content (CONTENT).
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/a)
file(COPY ${FIXTURE}/preferences.json DESTINATION ${OUT}/a)

run_app(a --frames 600)
expect_in_order(a "${out}" "item COIN 100" "item PEANUT 20" "level 2 character 1" "scene Main" "lobby start")
if(out MATCHES "First Run!!!" OR out MATCHES "\nfirst launch\n" OR out MATCHES "\nscene Opening\n")
  message(FATAL_ERROR "the fixture ran the first launch's steps; see ${OUT}/a.trace")
endif()
file(STRINGS ${CONTENT}/GameData/1683585220.csv price REGEX "^Game_Countinue_First,")
string(REGEX REPLACE "^Game_Countinue_First,([0-9]+).*" "\\1" price "${price}")
if(NOT price MATCHES "^[0-9]+$" OR price GREATER 20)
  message(FATAL_ERROR "the fixture's 20 PEANUT do not pay a continue of '${price}'; raise \"Key\" in it")
endif()
file(REMOVE_RECURSE ${OUT})
