# The same session windowed and headless: SCRIPT from copies of the FIXTURE
# save folder, once under an X server without a screen (Xvfb, started here
# on a display number it picks itself) and once with --headless. Both end
# with exit 0 and print the same trace: the window, its input and sound
# change nothing the game does. Then windowed screenshots of a lobby frame,
# a world map frame and a run frame, at frames the headless trace places,
# are each not blank and differ from one another (CHECK, on the PNGs), and
# the run frame is the same file headless. Skipped when Xvfb is not
# installed.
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
  # NAME: a run from its own copy of the fixture; ARGN: what it adds.
  # Windowed runs go without the leak check: what the GL driver leaves
  # behind at exit is not ours (see CMakeLists.txt). No sound card on a test
  # machine: SDL's dummy driver still runs the mixer's thread.
  function(session name mode)
    file(COPY ${FIXTURE}/ DESTINATION ${OUT}/${name}-save)
    set(extra "")
    set(env "")
    if(mode STREQUAL "headless")
      set(extra --headless)
    else()
      set(env ASAN_OPTIONS=detect_leaks=0)
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:${display} SDL_AUDIODRIVER=dummy ${env}
        ${APP} ${extra} --seed 1 --trace --save-dir ${OUT}/${name}-save --script ${SCRIPT} ${ARGN}
      OUTPUT_FILE ${OUT}/${name}.trace ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      set(failure "${failure}the ${name} run exited with ${rc}:\n${err}\n" PARENT_SCOPE)
    elseif(mode STREQUAL "windowed" AND err MATCHES "no window")
      set(failure "${failure}the ${name} run opened no window:\n${err}\n" PARENT_SCOPE)
    endif()
  endfunction()

  session(headless headless)
  session(windowed windowed)

  # The frames to look at, from the headless trace: a second into the
  # lobby, the world map half way between the taps that open it and pick
  # its pattern, and a run well into play.
  file(READ ${OUT}/headless.trace trace)
  set(lobby "")
  set(map "")
  set(run "")
  if(trace MATCHES "\n([0-9]+) lobby start\n")
    math(EXPR lobby "${CMAKE_MATCH_1} + 60")
  endif()
  if(trace MATCHES "\n([0-9]+) script line [0-9]+: tap-ui Canvas_Lobby/i_UILobby/Button_Run\n")
    set(opened ${CMAKE_MATCH_1})
    if(trace MATCHES "\n([0-9]+) script line [0-9]+: tap-ui Canvas_Lobby/WorldMap/Pattern_")
      math(EXPR map "(${opened} + ${CMAKE_MATCH_1}) / 2")
    endif()
  endif()
  if(trace MATCHES "\n([0-9]+) run state PLAYING\n")
    math(EXPR run "${CMAKE_MATCH_1} + 100")
  endif()
  if(lobby STREQUAL "" OR map STREQUAL "" OR run STREQUAL "")
    string(APPEND failure "the headless trace does not show the lobby, the world map and a run "
      "(frames '${lobby}' '${map}' '${run}'); see ${OUT}/headless.trace\n")
  else()
    foreach(shot lobby map run)
      session(shot-${shot} windowed --frames ${${shot}} --screenshot ${${shot}} ${OUT}/${shot}.png)
    endforeach()
    session(shot-run-headless headless --frames ${run} --screenshot ${run} ${OUT}/run-headless.png)
  endif()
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

execute_process(COMMAND ${CHECK} ${OUT}/lobby.png ${OUT}/map.png ${OUT}/run.png
  OUTPUT_VARIABLE report ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the windowed screenshots (${OUT}) do not pass:\n${err}${report}")
endif()
message("${report}")
file(SHA256 ${OUT}/run.png windowed_shot)
file(SHA256 ${OUT}/run-headless.png headless_shot)
if(NOT windowed_shot STREQUAL headless_shot)
  message(FATAL_ERROR "the run frame drew differently windowed and headless (${OUT})")
endif()
