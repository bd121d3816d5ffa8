# The same session windowed and headless: SCRIPT from copies of the FIXTURE
# save folder, once under an X server without a screen (Xvfb, started here
# on a display number it picks itself) and once with --headless. Both end
# with exit 0 and print the same trace: the window, its input and sound
# change nothing the game does. Skipped when Xvfb is not installed.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

find_program(XVFB Xvfb)
if(NOT XVFB)
  message("SKIPPED: Xvfb is not installed")
  return()
endif()

# Xvfb writes the display number it took to -displayfd once it accepts
# clients; `timeout` ends it should this script die before it does.
execute_process(
  COMMAND sh -c "timeout 600 '${XVFB}' -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>'${OUT}/display' >'${OUT}/xvfb.log' 2>&1 & echo $!"
  OUTPUT_VARIABLE xvfb_pid OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR xvfb_pid STREQUAL "")
  message(FATAL_ERROR "Xvfb did not start")
endif()

set(display "")
foreach(attempt RANGE 300)
  if(EXISTS ${OUT}/display)
    file(READ ${OUT}/display display)
    string(STRIP "${display}" display)
    if(display MATCHES "^[0-9]+$")
      break()
    endif()
  endif()
  execute_process(COMMAND sh -c "kill -0 ${xvfb_pid} 2>/dev/null" RESULT_VARIABLE alive)
  if(NOT alive EQUAL 0)
    break()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
endforeach()

set(failure "")
if(NOT display MATCHES "^[0-9]+$")
  file(READ ${OUT}/xvfb.log log)
  set(failure "Xvfb did not come up:\n${log}")
else()
  foreach(mode windowed headless)
    file(COPY ${FIXTURE}/ DESTINATION ${OUT}/${mode}-save)
    set(extra "")
    set(env "")
    if(mode STREQUAL "headless")
      set(extra --headless)
    else()
      # What the GL driver leaves behind at exit is not ours (see CMakeLists.txt).
      set(env ASAN_OPTIONS=detect_leaks=0)
    endif()
    # No sound card on a test machine: SDL's dummy driver still runs the mixer's thread.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:${display} SDL_AUDIODRIVER=dummy ${env}
        ${APP} ${extra} --seed 1 --trace --save-dir ${OUT}/${mode}-save --script ${SCRIPT}
      OUTPUT_FILE ${OUT}/${mode}.trace ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      string(APPEND failure "the ${mode} run exited with ${rc}:\n${err}\n")
    elseif(mode STREQUAL "windowed" AND err MATCHES "no window")
      string(APPEND failure "the windowed run opened no window:\n${err}\n")
    endif()
  endforeach()
endif()

execute_process(COMMAND sh -c "kill ${xvfb_pid} 2>/dev/null; wait ${xvfb_pid} 2>/dev/null; true")
if(failure)
  message(FATAL_ERROR "${failure}")
endif()

file(READ ${OUT}/windowed.trace windowed)
file(READ ${OUT}/headless.trace headless)
if(NOT windowed STREQUAL headless)
  execute_process(COMMAND diff ${OUT}/headless.trace ${OUT}/windowed.trace OUTPUT_VARIABLE delta)
  message(FATAL_ERROR "windowed and headless traces differ (${OUT}):\n${delta}")
endif()
if(NOT windowed MATCHES "\nexit 0\n?$" OR NOT windowed MATCHES "scene InGame")
  message(FATAL_ERROR "the session did not run its road to the end; see ${OUT}/windowed.trace")
endif()
