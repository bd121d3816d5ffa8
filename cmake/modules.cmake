# engine_module(NAME <name> SOURCES ... DEPS ...)
# One static library per engine module; headers are included as
# "engine/<module>/<file>.hpp" from the repository root.
function(engine_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(engine_${M_NAME} STATIC ${M_SOURCES})
  add_library(engine::${M_NAME} ALIAS engine_${M_NAME})
  target_include_directories(engine_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(engine_${M_NAME} PUBLIC ${M_DEPS})
  endif()
endfunction()

# engine_test(NAME <name> SOURCES ... DEPS ... [LABELS ...])
function(engine_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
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
  target_include_directories(platform_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(platform_${M_NAME} PUBLIC ${M_DEPS})
  endif()
endfunction()

# game_module(NAME <name> SOURCES ... DEPS ...)
# One static library per game folder: game_<name>, alias game::<name>
# (nested folders use '_' in the name: data/localization -> data_localization).
function(game_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(game_${M_NAME} STATIC ${M_SOURCES})
  add_library(game::${M_NAME} ALIAS game_${M_NAME})
  target_include_directories(game_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(game_${M_NAME} PUBLIC ${M_DEPS})
  endif()
endfunction()
