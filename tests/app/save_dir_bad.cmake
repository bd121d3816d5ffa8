# Bad input for --save-dir: a clear error line and a non-zero exit, no crash.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(expect_refused label fragment)
  execute_process(COMMAND ${APP} --headless ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc MATCHES "^[12]$")
    message(FATAL_ERROR "${label}: exit ${rc}, expected 1 or 2:\n${out}\n${err}")
  endif()
  string(FIND "${out}${err}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${label}: no '${fragment}' line:\n${out}\n${err}")
  endif()
endfunction()

# A save folder that cannot be made: its parent is a file.
file(WRITE ${OUT}/plain_file "")
expect_refused("save folder under a file" "save folder '${OUT}/plain_file/save' cannot be made"
  --save-dir ${OUT}/plain_file/save)
expect_refused("save folder under a file, traced" "save folder '${OUT}/plain_file/save' cannot be made"
  --trace --save-dir ${OUT}/plain_file/save)

# A save folder where the store cannot be written (works as root too: the
# store's temporary file name is taken by a folder).
file(MAKE_DIRECTORY ${OUT}/stuck/preferences.json.tmp/x)
expect_refused("store not writable" "preferences could not be written to '${OUT}/stuck/preferences.json'"
  --save-dir ${OUT}/stuck)

# A content folder without its manifest; nothing is written to the save folder.
set(ENV{PELMO_CONTENT_DIR} ${OUT}/no_content)
expect_refused("missing content" "content folder '${OUT}/no_content' has no manifest.json"
  --save-dir ${OUT}/save)
unset(ENV{PELMO_CONTENT_DIR})
if(EXISTS ${OUT}/save/preferences.json)
  message(FATAL_ERROR "a refused start-up still wrote preferences")
endif()

expect_refused("no folder name" "--save-dir needs a value" --save-dir)
file(REMOVE_RECURSE ${OUT})
