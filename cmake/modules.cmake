# pelmo_precompile(<target>)
# With PELMO_PCH on (the release presets), the target reuses the standard
# headers precompiled once in pelmo_pch instead of parsing them per source.
# The sanitizer presets leave it off: tools/lint runs clang-tidy on the asan
# compile commands, and clang cannot read g++'s precompiled headers; they
# also keep checking that every source includes what it uses.
function(pelmo_precompile target)
  if(PELMO_PCH)
    target_precompile_headers(${target} REUSE_FROM pelmo_pch)
  endif()
endfunction()

# engine_module(NAME <name> SOURCES ... DEPS ...)
# One static library per engine module; headers are included as
# "engine/<module>/<file>.hpp" from the repository root.
function(engine_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(engine_${M_NAME} STATIC ${M_SOURCES})
  add_library(engine::${M_NAME} ALIAS engine_${M_NAME})
  pelmo_precompile(engine_${M_NAME})
  target_include_directories(engine_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(engine_${M_NAME} PUBLIC ${M_DEPS})
  endif()
endfunction()

# engine_test(NAME <name> SOURCES ... DEPS ... [LABELS ...] [PREFIX <text>])
# PREFIX goes in front of every ctest name (so `ctest -R` can pick a folder's tests).
function(engine_test)
  cmake_parse_arguments(T "" "NAME;PREFIX" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gtest_main)
  target_precompile_headers(${T_NAME} REUSE_FROM test_support)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${T_PREFIX}"
    PROPERTIES LABELS "${T_LABELS}")
  # The ThreadSanitizer run builds only these (target thread_tests).
  if("thread" IN_LIST T_LABELS)
    add_dependencies(thread_tests ${T_NAME})
  endif()
endfunction()

# platform_module(NAME <name> SOURCES ... DEPS ...)
# One static library per platform service: platform_<name>, alias platform::<name>.
function(platform_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(platform_${M_NAME} STATIC ${M_SOURCES})
  add_library(platform::${M_NAME} ALIAS platform_${M_NAME})
  pelmo_precompile(platform_${M_NAME})
  target_include_directories(platform_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(platform_${M_NAME} PUBLIC ${M_DEPS})
  endif()
endfunction()

# The game libraries from the bottom up; game/README.md says what each holds.
# A library may depend only on those before it. runner, shop and store have
# their places before their code exists.
set(GAME_MODULE_ORDER
  core data analytics profile barber services popup tab settings runner shop store lobby boot)

# game_module(NAME <name> SOURCES ... DEPS ...)
# One static library per game folder: game_<name>, alias game::<name>
# (nested folders use '_' in the name: data/localization -> data_localization).
# The name must be in GAME_MODULE_ORDER, and every game::X in DEPS before it.
function(game_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  list(FIND GAME_MODULE_ORDER ${M_NAME} rank)
  if(rank EQUAL -1)
    message(FATAL_ERROR "game module '${M_NAME}' has no place in GAME_MODULE_ORDER (cmake/modules.cmake)")
  endif()
  foreach(dep IN LISTS M_DEPS)
    if(NOT dep MATCHES "^game::(.+)$")
      continue()
    endif()
    set(dep_name ${CMAKE_MATCH_1})
    if(dep_name STREQUAL M_NAME)
      continue()
    endif()
    list(FIND GAME_MODULE_ORDER ${dep_name} dep_rank)
    if(dep_rank EQUAL -1)
      message(FATAL_ERROR "game module '${M_NAME}' depends on game::${dep_name}, which has no place in "
                          "GAME_MODULE_ORDER (cmake/modules.cmake)")
    endif()
    if(NOT dep_rank LESS rank)
      message(FATAL_ERROR "game module '${M_NAME}' may not depend on game::${dep_name}: '${dep_name}' does "
                          "not stand below '${M_NAME}' in GAME_MODULE_ORDER (cmake/modules.cmake)")
    endif()
  endforeach()
  add_library(game_${M_NAME} STATIC ${M_SOURCES})
  add_library(game::${M_NAME} ALIAS game_${M_NAME})
  pelmo_precompile(game_${M_NAME})
  target_include_directories(game_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(game_${M_NAME} PUBLIC ${M_DEPS})
  endif()
endfunction()
