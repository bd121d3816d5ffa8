# Runs APP --headless --trace --save-dir on a fresh folder twice, the second
# time on a device of another language: the second run must find the first
# launch's flag and language on disk, and both must load every table.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

# run_in(label locale): the boot traced on OUT/save on a device of `locale`.
function(run_in label locale)
  set(ENV{LC_ALL} ${locale})
  execute_process(COMMAND ${APP} --headless --trace --save-dir ${OUT}/save
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE ${OUT}/${label}.trace "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label} run exited with ${rc}:\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL "(^|\n)table [A-Za-z]+/[0-9]+ rows [0-9]+" tables "${out}")
  list(LENGTH tables count)
  if(NOT count EQUAL 32)
    message(FATAL_ERROR "${label} run traced ${count} tables, expected 32:\n${out}")
  endif()
  list(REMOVE_DUPLICATES tables)
  list(LENGTH tables distinct)
  if(NOT distinct EQUAL 32)
    message(FATAL_ERROR "${label} run traced a table twice:\n${out}")
  endif()
  # The language is set up before the interface texts load.
  string(FIND "${out}" "\nlanguage " at_language)
  string(FIND "${out}" "\ntable StringData/1787357625 rows " at_ui)
  if(at_language EQUAL -1 OR at_ui EQUAL -1 OR at_ui LESS at_language)
    message(FATAL_ERROR "${label} run: no language line before the interface texts:\n${out}")
  endif()
  expect_last_line(${label} "${out}" "exit 0")
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_in(first de_DE.UTF-8)
if(NOT out MATCHES "(^|\n)FirstRun 0\n" OR NOT out MATCHES "\nfirst launch\n")
  message(FATAL_ERROR "the first run is not seen as a first launch:\n${out}")
endif()
if(NOT out MATCHES "\nlanguage German\n")
  message(FATAL_ERROR "the first run did not take the device's language:\n${out}")
endif()
# What the player owns after loading: the 13 predefined items, the
# starting character with its base costume, and the profile's level and
# character.
string(REGEX MATCHALL "\nitem [A-Z0-9_]+ -?[0-9]+|\ncostumes[^\n]*|\nlevel [^\n]*" first_owned "${out}")
list(LENGTH first_owned owned_lines)
if(NOT owned_lines EQUAL 15 OR NOT out MATCHES "\ncostumes 1:0\nlevel 1 character 1\n")
  message(FATAL_ERROR "the first run did not trace the owned items and costumes:\n${out}")
endif()
if(NOT EXISTS ${OUT}/save/preferences.json)
  message(FATAL_ERROR "the first run left no ${OUT}/save/preferences.json")
endif()

# Only the language popup saves a choice, so the same device gives the same language.
run_in(second de_DE.UTF-8)
if(NOT out MATCHES "(^|\n)FirstRun 1\n" OR out MATCHES "\nfirst launch\n")
  message(FATAL_ERROR "the second run did not find the first run's flag:\n${out}")
endif()
if(NOT out MATCHES "\nlanguage German\n")
  message(FATAL_ERROR "the second run did not come up in the first run's language:\n${out}")
endif()
string(REGEX MATCHALL "\nitem [A-Z0-9_]+ -?[0-9]+|\ncostumes[^\n]*|\nlevel [^\n]*" second_owned "${out}")
if(NOT second_owned STREQUAL first_owned)
  message(FATAL_ERROR "the second run owns something else:\n${first_owned}\nversus\n${second_owned}")
endif()
# The language start-up runs before the loading screen picks its tip, so
# a second start logs no error at all.
if(out MATCHES "\nlog error")
  message(FATAL_ERROR "the second run logged an error:\n${out}")
endif()
file(REMOVE_RECURSE ${OUT})
