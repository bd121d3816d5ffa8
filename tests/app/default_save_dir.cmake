# The game without --save-dir, on a home and data folder of the test's own:
# the first run saves into $XDG_DATA_HOME/pelmo_dash (made private) and ends
# with a summary; the second finds that save (no first launch) and, traced,
# prints no summary; traces do not depend on the save folder; a relative
# XDG_DATA_HOME falls back to HOME; a refused script names its line on stderr;
# the boot-to-lobby script plays on the default folder.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/home ${OUT}/config)
set(ENV{HOME} ${OUT}/home)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/data)

# run_default(label [args...]): APP headless with seed 1 from OUT; fails on
# a non-zero exit; hands back `out` and `err`, keeps them in
# OUT/<label>.trace and OUT/<label>.err.
function(run_default label)
  execute_process(COMMAND ${APP} --headless --seed 1 ${ARGN} WORKING_DIRECTORY ${OUT}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE ${OUT}/${label}.trace "${out}")
  file(WRITE ${OUT}/${label}.err "${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label} run exited with ${rc}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_summary label text dir)
  string(FIND "${text}" "\n  saved state: ${dir}\n" at)
  if(NOT text MATCHES "^pelmo_dash: [0-9]+ frames headless; scenes: Permission, Loading, [^\n]*Main \\(the lobby\\)\n"
     OR at EQUAL -1 OR NOT text MATCHES "--trace" OR NOT text MATCHES "--script FILE")
    message(FATAL_ERROR "${label}: no summary with the scenes, '${dir}' and the way to see more:\n${text}")
  endif()
endfunction()

run_default(first --frames 400)
expect_summary(first "${out}" "${OUT}/data/pelmo_dash")
if(NOT EXISTS ${OUT}/data/pelmo_dash/preferences.json)
  message(FATAL_ERROR "the first run left no ${OUT}/data/pelmo_dash/preferences.json")
endif()
execute_process(COMMAND stat -c %a ${OUT}/data ${OUT}/data/pelmo_dash OUTPUT_VARIABLE modes)
if(NOT modes STREQUAL "700\n700\n")
  message(FATAL_ERROR "the save folders were made with modes ${modes}, not 700")
endif()

run_default(second --frames 400 --trace)
expect_lines(second "${out}" "lobby start")
expect_last_line(second "${out}" "exit 0")
if(out MATCHES "First Run!!!" OR NOT out MATCHES "(^|\n)FirstRun 1\n")
  message(FATAL_ERROR "the second run did not find the first one's save; see ${OUT}/second.trace")
endif()
if(out MATCHES "saved state:" OR out MATCHES "frames headless")
  message(FATAL_ERROR "the summary is in the trace; see ${OUT}/second.trace")
endif()

# From fresh folders, the default one and a given one: the same trace.
set(ENV{XDG_DATA_HOME} ${OUT}/data2)
run_default(default_traced --frames 400 --trace)
set(traced "${out}")
run_default(given_traced --frames 400 --trace --save-dir ${OUT}/given)
if(NOT traced STREQUAL out)
  message(FATAL_ERROR "the trace depends on the save folder: compare ${OUT}/default_traced.trace and ${OUT}/given_traced.trace")
endif()

# A relative XDG_DATA_HOME is ignored: the save goes under HOME.
set(ENV{XDG_DATA_HOME} relative)
run_default(relative --frames 400)
expect_summary(relative "${out}" "${OUT}/home/.local/share/pelmo_dash")
if(EXISTS ${OUT}/relative OR NOT EXISTS ${OUT}/home/.local/share/pelmo_dash/preferences.json)
  message(FATAL_ERROR "a relative XDG_DATA_HOME was used instead of HOME:\n${out}")
endif()

# A script the game refuses: its line and why on stderr, nothing on stdout.
set(ENV{XDG_DATA_HOME} ${OUT}/data3)
file(WRITE ${OUT}/refused.txt "wait 5 frames\nservice consent ok\n")
expect_script_refused("a refused script" "session script line 2: unknown service 'consent'"
  --headless --script ${OUT}/refused.txt)

# The boot-to-lobby session as a new user starts it, on the default folder.
set(ENV{XDG_DATA_HOME} ${OUT}/data4)
run_default(script --script ${SCRIPT})
expect_summary(script "${out}" "${OUT}/data4/pelmo_dash")
if(NOT out MATCHES "scenes: Permission, Loading, Opening, Main \\(the lobby\\), Restart, Loading, Main \\(the lobby\\)\n")
  message(FATAL_ERROR "the boot-to-lobby session did not go through the soft restart:\n${out}")
endif()
file(REMOVE_RECURSE ${OUT})
