# Plays SCRIPT (first launch in an EU country, consent agreed, the lobby, the
# language button and another language with its soft restart, the lobby
# again, the back key's exit question) twice from empty save folders: both runs
# end with exit 0 and print the same trace, the boot's milestones come in
# order and the notification tray is prepared once. Then a second launch on
# the first save folder: no first run, no "Opening", straight to the lobby.
file(REMOVE_RECURSE ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/run_app.cmake)

# Each milestone must come after the one before it.
function(expect_in_order label text)
  set(rest "${text}")
  foreach(line IN LISTS ARGN)
    string(REGEX MATCH "\n([0-9]+ )?${line}\n" found "${rest}")
    if(NOT found)
      message(FATAL_ERROR "${label}: '${line}' missing or out of order; see ${OUT}/${label}.trace")
    endif()
    string(FIND "${rest}" "${found}" at)
    string(LENGTH "${found}" len)
    math(EXPR next "${at} + ${len} - 1")
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endforeach()
endfunction()

run_script_twice()
set(first "${out}")
expect_in_order(a "\n${first}"
  "scene Permission" "scene Loading" "log error: First Run!!!" "consent popup open"
  "progress 0" "progress 10" "progress 30" "progress 50" "progress 75"
  "scene Opening" "scene Main" "lobby start"
  "confirm SETTING_LANGUAGE_SELECT_CONFIRM"
  "scene Restart" "scene Loading" "language Russian" "scene Main" "lobby start" "confirm EXIT_ASK")
# The start-up prepares the notification tray once per process, the soft
# restart included: it clears what is shown, then asks for permission.
function(expect_once label text)
  foreach(line IN LISTS ARGN)
    string(REGEX MATCHALL "\n([0-9]+ )?${line}\n" found "\n${text}")
    list(LENGTH found count)
    if(NOT count EQUAL 1)
      message(FATAL_ERROR "${label}: '${line}' came ${count} times, not once; see ${OUT}/${label}.trace")
    endif()
  endforeach()
endfunction()
expect_once(a "${first}" "notifications clear delivered" "notifications ask permission")
expect_in_order(a "\n${first}" "notifications clear delivered" "notifications ask permission")
if(NOT first MATCHES "\nexit 0\n$")
  message(FATAL_ERROR "the scripted run does not end with 'exit 0'")
endif()

run_app(a --frames 600)
expect_once(a "${out}" "notifications clear delivered" "notifications ask permission")
# The language chosen before is kept.
expect_in_order(a "\n${out}" "scene Loading" "language Russian" "scene Main" "lobby start")
if(out MATCHES "First Run!!!" OR out MATCHES "\nscene Opening\n" OR out MATCHES "consent popup open")
  message(FATAL_ERROR "the second launch ran the first launch's steps again:\n${out}")
endif()
file(REMOVE_RECURSE ${OUT})
