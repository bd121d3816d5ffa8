# --screenshot headless: frame 400 of a boot from the profile-run fixture
# (FIXTURE) is written as a PNG of the whole virtual screen, the same run
# with the same seed writes the same file, and a file that cannot be
# written is an error line and exit code 1.
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)
file(REMOVE_RECURSE ${OUT})
foreach(label a b)
  file(MAKE_DIRECTORY ${OUT}/${label})
  file(COPY ${FIXTURE}/preferences.json DESTINATION ${OUT}/${label})
  run_app(${label} --frames 400 --screenshot 400 ${OUT}/${label}.png)
  if(NOT EXISTS ${OUT}/${label}.png)
    message(FATAL_ERROR "no screenshot was written:\n${out}")
  endif()
endforeach()
file(READ ${OUT}/a.png head LIMIT 24 HEX)
# The PNG signature, then the header chunk with the width 1080 and height 1920.
if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452000004380000078")
  message(FATAL_ERROR "not a 1080x1920 PNG: ${head}")
endif()
file(SHA256 ${OUT}/a.png first)
file(SHA256 ${OUT}/b.png second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same run drew two different screenshots")
endif()

file(MAKE_DIRECTORY ${OUT}/c)
execute_process(COMMAND ${APP} --headless --save-dir ${OUT}/c --frames 20 --screenshot 20 ${OUT}/missing/shot.png
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "screenshot: '[^']*missing/shot.png' cannot be written")
  message(FATAL_ERROR "an unwritable screenshot exited with ${rc}:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${OUT})
