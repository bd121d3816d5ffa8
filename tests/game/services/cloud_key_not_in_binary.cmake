# The cloud-save key comes from the settings file at run time; the program
# must not carry a copy of it.
#   cmake -DBINARY=<program> -DSETTINGS=<settings.cfg> -P cloud_key_not_in_binary.cmake
if(NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "no program at '${BINARY}'")
endif()
file(STRINGS "${SETTINGS}" lines REGEX "^[ \t]*cloud_save_key[ \t]*=")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${SETTINGS}: expected one cloud_save_key line, found ${count}")
endif()
string(REGEX REPLACE "^[ \t]*cloud_save_key[ \t]*=[ \t]*" "" key "${lines}")
string(STRIP "${key}" key)
string(LENGTH "${key}" length)
if(length LESS 8)
  message(FATAL_ERROR "${SETTINGS}: cloud_save_key is missing or too short to search for")
endif()
# Escape the characters of the base64 alphabet that mean something in a regex.
string(REGEX REPLACE "([+/=])" "[\\1]" pattern "${key}")
file(STRINGS "${BINARY}" hits REGEX "${pattern}")
if(hits)
  # The key itself is never printed.
  message(FATAL_ERROR "${BINARY} holds the cloud_save_key text")
endif()
message(STATUS "the cloud_save_key text is not in ${BINARY}")
