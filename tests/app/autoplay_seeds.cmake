# The built-in player on seeds FIRST..LAST: each session from a fresh copy
# of the profile-run save folder (FIXTURE), headless with --autoplay and a
# cap of FRAMES, well beyond a whole run. Each must exit with 0 and print
# exactly one "result score=<n>" line: one run played to its result, then
# back in the lobby, where the session ends by itself.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})

set(failed "")
foreach(seed RANGE ${FIRST} ${LAST})
  set(dir ${OUT}/seed${seed})
  file(COPY ${FIXTURE}/ DESTINATION ${dir} PATTERN README.md EXCLUDE)
  execute_process(COMMAND ${APP} --headless --autoplay --seed ${seed} --frames ${FRAMES} --save-dir ${dir}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE ${OUT}/seed${seed}.out "${out}${err}")
  count_lines("${out}" "result score=[0-9]+" results)
  # The session ends in the lobby, before the cap.
  string(REGEX MATCH "pelmo_dash: ([0-9]+) frames headless" found "${out}")
  set(frames "${CMAKE_MATCH_1}")
  if(NOT rc EQUAL 0 OR NOT results EQUAL 1 OR frames STREQUAL "" OR NOT frames LESS ${FRAMES})
    list(APPEND failed "seed ${seed}: exit ${rc}, ${results} result lines, ${frames} frames (${OUT}/seed${seed}.out)")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n" text)
  message(FATAL_ERROR "autoplay sessions that did not end as one run:\n${text}")
endif()
