# Runs the content check. MODE shipped: the repository's content passes,
# exit 0. MODE refused: bad usage and a folder without a readable manifest
# exit 2; a folder whose manifest lists no table exits 1 with one line per
# missing table and a summary line. MODE bosses: a copy of the content whose
# boss table repeats an id, has one below 0, names a theme that does not
# exist and holds a control character exits 1 with one line per breach.
function(run_check)
  execute_process(COMMAND ${APP} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "shipped")
  run_check(${CONTENT})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "content_check on ${CONTENT} exited with ${rc}:\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "content check: 32 tables, no breach\n$")
    message(FATAL_ERROR "no clean summary line:\n${out}")
  endif()
  return()
endif()

if(MODE STREQUAL "bosses")
  file(REMOVE_RECURSE ${OUT})
  file(COPY ${CONTENT}/ DESTINATION ${OUT})
  string(ASCII 1 soh)
  file(WRITE ${OUT}/GameData/537517058.csv
    "BossID,TemplateGameModelFile,ThemaID\n1,Boss_Robot,2\n-2,Boss_Robot,3\n1,Boss_Robot,4\n4,Boss_Robot,99\n"
    "5,Boss${soh}Robot,6\n6,Boss_Robot,7\n7,Boss_Robot_Beach,8\n")
  run_check(${OUT})
  string(CONCAT expected
    "GameData/537517058 row 5: column TemplateGameModelFile holds the control character U+0001\n"
    "GameData/537517058 row 2: BossID -2 is below 0\n"
    "GameData/537517058 row 3: BossID 1 repeats row 1\n"
    "GameData/537517058 row 4: ThemaID 99 has no row in GameData/985623863\n"
    "GameData/537517058 row 5: TemplateGameModelFile \"Boss\\x01Robot\" is no resource name (letters, digits, '_', '-', '.'; no \"..\")\n"
    "content check: 32 tables, 5 breaches\n")
  if(NOT rc EQUAL 1 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "content_check on broken bosses: exit ${rc}, expected 1 and\n${expected}got\n${out}\n${err}")
  endif()
  file(REMOVE_RECURSE ${OUT})
  return()
endif()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/empty ${OUT}/broken ${OUT}/bare)
file(WRITE ${OUT}/broken/manifest.json "[not a manifest")
file(WRITE ${OUT}/bare/manifest.json "{\"resources\": {}}")

foreach(args "a;b" "--help" "${OUT}/empty" "${OUT}/broken")
  run_check(${args})
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "content_check ${args}: exit ${rc}, expected 2:\n${out}\n${err}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "content_check ${args} printed breach lines:\n${out}")
  endif()
endforeach()

run_check(${OUT}/bare)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "content_check on a manifest without tables: exit ${rc}, expected 1:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "[A-Za-z]+/[0-9]+ table: not found\n" missing "${out}")
list(LENGTH missing count)
if(NOT count EQUAL 32 OR NOT out MATCHES "\ncontent check: 32 tables, 32 breaches\n$")
  message(FATAL_ERROR "expected 32 missing tables and their summary:\n${out}")
endif()
file(REMOVE_RECURSE ${OUT})
