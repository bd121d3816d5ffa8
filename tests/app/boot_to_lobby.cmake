# Plays SCRIPT (first launch in an EU country, consent agreed, the lobby, the
# language button and another language with its soft restart, the lobby
# again, the back key's exit question) twice from empty save folders: both
# runs end with exit 0 and print the same trace. The script checks that each
# milestone is reached; here, that they come in order and that the
# notification tray is prepared once. Then a second launch on the first save
# folder: no first run, no "Opening", straight to the lobby.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

run_script_twice()
set(first "${out}")
expect_in_order(a "${first}"
  "scene Permission" "scene Loading" "log error: First Run!!!" "consent popup open"
  "progress 0" "progress 10" "progress 30" "progress 50" "progress 75"
  "scene Opening" "scene Main" "lobby start"
  "confirm SETTING_LANGUAGE_SELECT_CONFIRM"
  "scene Restart" "scene Loading" "language Russian" "scene Main" "lobby start" "confirm EXIT_ASK")
# The start-up prepares the notification tray once per process, the soft
# restart included: it clears what is shown, then asks for permission.
set(tray "notifications clear delivered" "notifications ask permission")
foreach(line IN LISTS tray)
  expect_count(a "${first}" "${line}" 1)
endforeach()
expect_in_order(a "${first}" ${tray})
expect_last_line(a "${first}" "exit 0")

run_app(a --frames 600)
foreach(line IN LISTS tray)
  expect_count(a "${out}" "${line}" 1)
endforeach()
# The language chosen before is kept.
expect_in_order(a "${out}" "scene Loading" "language Russian" "scene Main" "lobby start")
if(out MATCHES "First Run!!!" OR out MATCHES "\nscene Opening\n" OR out MATCHES "consent popup open")
  message(FATAL_ERROR "the second launch ran the first launch's steps again:\n${out}")
endif()
file(REMOVE_RECURSE ${OUT})
