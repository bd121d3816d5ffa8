# Configures a small project that makes the game module NAME with DEPS
# (comma-separated) beside plain libraries for the game modules it names,
# and checks the outcome:
# EXPECT is "ok" or a text the error must hold.
#   cmake -DREPO=<root> -DWORK=<dir> -DCXX=<compiler> -DNAME=<module> -DDEPS=<a,b>
#         -DEXPECT=<ok|text> -P game_module_order.cmake
string(REPLACE "," ";" deps "${DEPS}")
set(made "")
foreach(dep IN LISTS deps)
  if(dep MATCHES "^game::(.+)$" AND NOT CMAKE_MATCH_1 STREQUAL NAME)
    string(APPEND made "add_library(game_${CMAKE_MATCH_1} STATIC x.cpp)\n"
                       "add_library(game::${CMAKE_MATCH_1} ALIAS game_${CMAKE_MATCH_1})\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
file(WRITE "${WORK}/src/x.cpp" "")
file(WRITE "${WORK}/src/CMakeLists.txt"
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(game_module_order CXX)\n"
  "include(\"${REPO}/cmake/modules.cmake\")\n"
  "${made}"
  "game_module(NAME ${NAME} SOURCES x.cpp DEPS ${deps})\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -G Ninja -DCMAKE_CXX_COMPILER=${CXX} -S "${WORK}/src" -B "${WORK}/build"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\r\n]+" " " said "${out} ${err}")
if(EXPECT STREQUAL "ok")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "'${NAME}' with '${DEPS}' was refused: ${said}")
  endif()
  message(STATUS "'${NAME}' with '${DEPS}' is accepted")
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "'${NAME}' with '${DEPS}' was accepted; expected an error holding '${EXPECT}'")
  endif()
  string(FIND "${said}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "'${NAME}' with '${DEPS}' failed without '${EXPECT}': ${said}")
  endif()
  message(STATUS "'${NAME}' with '${DEPS}' is refused: ${EXPECT}")
endif()
