# The boot on a save folder whose desktop service settings make the store's
# connection fail: the loading step's connection fails as set there and no
# prices are asked for; without the settings it connects.
file(REMOVE_RECURSE ${OUT})

function(run_app label)
  execute_process(COMMAND ${APP} --headless --seed 1 --trace --save-dir ${OUT}/${label} --frames 240
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE ${OUT}/${label}.trace "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label} run exited with ${rc}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${OUT}/failing)
file(WRITE ${OUT}/failing/desktop_services.json "{\"billing\": {\"connect\": \"fail\"}}\n")
run_app(failing)
if(NOT out MATCHES "store connection failed: billing-unavailable \\(connect set to fail in the desktop settings\\)")
  message(FATAL_ERROR "the store ignored the desktop service settings; see ${OUT}/failing.trace")
endif()
if(out MATCHES "Add ProductItem Id")
  message(FATAL_ERROR "prices were asked for without a connection; see ${OUT}/failing.trace")
endif()

run_app(plain)
if(NOT out MATCHES "Add ProductItem Id" OR out MATCHES "store connection failed")
  message(FATAL_ERROR "without settings the store did not connect; see ${OUT}/plain.trace")
endif()
file(REMOVE_RECURSE ${OUT})
