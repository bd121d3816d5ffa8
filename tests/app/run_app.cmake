# run_app(label [args...]): runs APP headless with seed 1 and the trace on a
# save folder of its own under OUT (plus `args`), keeps the trace in
# OUT/<label>.trace, fails on a non-zero exit and hands the trace back in
# `out`.
function(run_app label)
  execute_process(COMMAND ${APP} --headless --seed 1 --trace --save-dir ${OUT}/${label} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE ${OUT}/${label}.trace "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label} run exited with ${rc}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# run_script_twice(): plays SCRIPT from two empty save folders (a and b);
# both traces must be the same, and `out` hands it back.
function(run_script_twice)
  run_app(a --script ${SCRIPT})
  set(first "${out}")
  run_app(b --script ${SCRIPT})
  if(NOT first STREQUAL out)
    message(FATAL_ERROR "the two runs printed different traces: compare ${OUT}/a.trace and ${OUT}/b.trace")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
