# The helpers the app checks share; each check (run with cmake -P) includes
# this file. APP: pelmo_dash. OUT: the check's own folder under the build
# tree. SCRIPT: the session script a check plays.
#
# A checked-in script holds its milestones itself (expect / expect-not lines
# fail the run with exit 1). A check here adds only what a script cannot
# say: a second process, the order of lines, exact counts, whole lines, the
# exit code and what comes after the last frame.

# run_app(label [args...]): runs APP headless with seed SEED (1 unless the
# check sets it) and the trace on a save folder of its own, OUT/<label>
# (plus `args`); keeps the trace in OUT/<label>.trace, fails on a non-zero
# exit and hands the trace back in `out`.
function(run_app label)
  if(NOT DEFINED SEED)
    set(SEED 1)
  endif()
  execute_process(COMMAND ${APP} --headless --seed ${SEED} --trace --save-dir ${OUT}/${label} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE ${OUT}/${label}.trace "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label} run exited with ${rc}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# run_script_twice([DEMO] [FROM dir] [ARGS args...]): plays SCRIPT twice (with
# `args` added to the game's command line), on the game from
# two empty save folders (OUT/a and OUT/b; with FROM, each a copy of that
# save folder) or, with DEMO, on the demo scenes. Both runs must exit with 0
# and print the same trace, byte for byte (kept in OUT/a.trace and
# OUT/b.trace); `out` hands it back.
function(run_script_twice)
  cmake_parse_arguments(RUN "DEMO" "FROM" "ARGS" ${ARGN})
  foreach(label a b)
    if(RUN_DEMO)
      execute_process(COMMAND ${APP} --demo --headless --script ${SCRIPT} --trace
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
      file(WRITE ${OUT}/${label}.trace "${out}")
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${label} run exited with ${rc}:\n${out}\n${err}")
      endif()
    else()
      file(REMOVE_RECURSE ${OUT}/${label})
      if(RUN_FROM)
        file(COPY ${RUN_FROM}/ DESTINATION ${OUT}/${label} PATTERN README.md EXCLUDE)
      endif()
      run_app(${label} --script ${SCRIPT} ${RUN_ARGS})
    endif()
    set(trace_${label} "${out}")
  endforeach()
  if(NOT trace_a STREQUAL trace_b)
    execute_process(COMMAND diff ${OUT}/a.trace ${OUT}/b.trace OUTPUT_VARIABLE delta)
    message(FATAL_ERROR "the two runs printed different traces (${OUT}/a.trace, ${OUT}/b.trace):\n${delta}")
  endif()
  set(out "${trace_a}" PARENT_SCOPE)
endfunction()

# count_lines(text pattern result): how many lines of `text` are, after
# their frame number if they have one, wholly matched by the regex
# `pattern`. Each line is matched on its own, so `.*` stays in its line and
# two matching lines in a row count twice.
function(count_lines text pattern result)
  # A list splits at ';' outside square brackets: stand-ins keep both whole.
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(n 0)
  foreach(line IN LISTS lines)
    string(REPLACE "${semicolon}" ";" line "${line}")
    string(REPLACE "${open}" "[" line "${line}")
    string(REPLACE "${close}" "]" line "${line}")
    if(line MATCHES "^([0-9]+ )?${pattern}$")
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set(${result} ${n} PARENT_SCOPE)
endfunction()

# expect_count(label text pattern count): exactly `count` whole lines match
# `pattern` (see count_lines).
function(expect_count label text pattern count)
  count_lines("${text}" "${pattern}" n)
  if(NOT n EQUAL count)
    message(FATAL_ERROR "${label}: '${pattern}' came ${n} times, not ${count}; see ${OUT}/${label}.trace")
  endif()
endfunction()

# expect_lines(label text pattern...): each pattern matches at least one
# whole line.
function(expect_lines label text)
  foreach(pattern IN LISTS ARGN)
    count_lines("${text}" "${pattern}" n)
    if(n EQUAL 0)
      message(FATAL_ERROR "${label}: no whole line '${pattern}'; see ${OUT}/${label}.trace")
    endif()
  endforeach()
endfunction()

# expect_in_order(label text line...): each line (a regex for a whole line,
# after its frame number if it has one) comes after the one before it.
function(expect_in_order label text)
  set(rest "\n${text}")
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

# expect_last_line(label text line): the trace ends with `line` (the exit
# line the app prints after the session).
function(expect_last_line label text line)
  string(LENGTH "\n${text}" total)
  string(LENGTH "\n${line}\n" len)
  set(tail "")
  if(NOT total LESS len)
    math(EXPR at "${total} - ${len}")
    string(SUBSTRING "\n${text}" ${at} -1 tail)
  endif()
  if(NOT tail STREQUAL "\n${line}\n")
    message(FATAL_ERROR "${label}: the trace does not end with '${line}'; see ${OUT}/${label}.trace")
  endif()
endfunction()

# expect_script_refused(label fragment args...): APP with `args` refuses its
# script: exit code 2, `fragment` on stderr and nothing on stdout.
function(expect_script_refused label fragment)
  execute_process(COMMAND ${APP} ${ARGN} OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE rc)
  string(FIND "${e}" "${fragment}" at)
  if(NOT rc EQUAL 2 OR at EQUAL -1 OR NOT o STREQUAL "")
    message(FATAL_ERROR "${label}: exit ${rc}, expected 2 with '${fragment}' on stderr and nothing on stdout:\n${o}\n${e}")
  endif()
endfunction()
