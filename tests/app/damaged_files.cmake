# Damaged files where the save folder or the content lives: each is made in a
# save folder or content copy of its own, and the game boots over it. A
# damaged save or settings file gives its line(s) naming the file and why,
# and the boot reaches the lobby with exit 0 (a damaged save file is kept
# aside and saved anew); a damaged table is reported and the rest loads; no
# content at all, or a tuning table without its row, is a clear non-zero
# exit. Nothing may block: a FIFO with no writer used to hang the boot, so
# every run has a time-out. The content check meets a damaged table with a
# breach line and exit 1. Each case reports on its own; the failures are
# listed together at the end.
#
# APP: pelmo_dash. CHECK: content_check. CONTENT: the shipped content.

# A short folder keeps the paths well inside the trace's line width.
string(RANDOM LENGTH 8 ALPHABET "abcdefghijklmnopqrstuvwxyz0123456789" tag)
set(BASE /tmp/pelmo-damage-${tag})
file(REMOVE_RECURSE ${BASE})
file(MAKE_DIRECTORY ${BASE})
set(failures "")
include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)

function(fail label text)
  set(failures "${failures}\n${label}: ${text}" PARENT_SCOPE)
endfunction()

# The boot over save folder BASE/<label>, content CONTENT_DIR (the shipped
# one when empty). Sets `out` and `rc`.
function(boot label content_dir)
  if(content_dir)
    set(ENV{PELMO_CONTENT_DIR} ${content_dir})
  else()
    unset(ENV{PELMO_CONTENT_DIR})
  endif()
  execute_process(COMMAND ${APP} --headless --seed 1 --trace --save-dir ${BASE}/${label} --frames 240
    OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE r TIMEOUT 60)
  unset(ENV{PELMO_CONTENT_DIR})
  file(WRITE ${BASE}/${label}.trace "${o}${e}")
  set(out "${o}${e}" PARENT_SCOPE)
  set(rc "${r}" PARENT_SCOPE)
endfunction()

# expect_lobby(label content file reason lines): exit 0, the lobby reached,
# `lines` warning or error lines naming `file` (a regex), one of them with
# `reason`.
function(expect_lobby label content_dir file reason lines)
  boot(${label} "${content_dir}")
  if(NOT rc EQUAL 0)
    fail(${label} "exit ${rc}, expected 0; see ${BASE}/${label}.trace")
    set(failures "${failures}" PARENT_SCOPE)
    return()
  endif()
  if(NOT out MATCHES "\nlobby start\n")
    fail(${label} "the lobby was not reached; see ${BASE}/${label}.trace")
  endif()
  # The warning and error lines that name the file.
  count_lines("${out}" "log (warning|error): .*${file}.*" n)
  if(NOT n EQUAL ${lines})
    fail(${label} "${n} lines name ${file}, expected ${lines}; see ${BASE}/${label}.trace")
  endif()
  string(FIND "${out}" "${reason}" at)
  if(at EQUAL -1)
    fail(${label} "no line says '${reason}'; see ${BASE}/${label}.trace")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A damaged save file is kept aside and a plain file saved in its place.
function(expect_kept_aside label relative)
  if(NOT EXISTS ${BASE}/${label}/${relative}.bad AND NOT IS_SYMLINK ${BASE}/${label}/${relative}.bad)
    fail(${label} "${relative} was not kept aside as ${relative}.bad")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

string(REPEAT "[" 5242880 brackets)  # past every cap, far below what used to exhaust the boot

# ---- The save folder -------------------------------------------------------

file(MAKE_DIRECTORY ${BASE}/billing_folder/billing/billing_store.json/inside)
expect_lobby(billing_folder "" "billing_store.json" "is broken (is a folder, not a file); kept as" 1)
expect_kept_aside(billing_folder billing/billing_store.json)

file(MAKE_DIRECTORY ${BASE}/billing_fifo/billing)
execute_process(COMMAND mkfifo ${BASE}/billing_fifo/billing/billing_store.json)
expect_lobby(billing_fifo "" "billing_store.json" "is broken (is a FIFO, not a file); kept as" 1)
expect_kept_aside(billing_fifo billing/billing_store.json)

file(WRITE ${BASE}/billing_big/billing/billing_store.json "${brackets}")
expect_lobby(billing_big "" "billing_store.json" "is broken (is over the limit of" 1)
expect_kept_aside(billing_big billing/billing_store.json)

file(MAKE_DIRECTORY ${BASE}/prefs_fifo)
execute_process(COMMAND mkfifo ${BASE}/prefs_fifo/preferences.json)
expect_lobby(prefs_fifo "" "preferences.json" "is a FIFO, not a file; kept as" 1)
expect_kept_aside(prefs_fifo preferences.json)

file(MAKE_DIRECTORY ${BASE}/prefs_zero)
file(CREATE_LINK /dev/zero ${BASE}/prefs_zero/preferences.json SYMBOLIC)
expect_lobby(prefs_zero "" "preferences.json" "is a device, not a file; kept as" 1)
expect_kept_aside(prefs_zero preferences.json)

# A device node of its own needs root; elsewhere the link above stands for it.
file(MAKE_DIRECTORY ${BASE}/prefs_device)
execute_process(COMMAND mknod ${BASE}/prefs_device/preferences.json c 1 5 RESULT_VARIABLE made ERROR_QUIET)
if(made EQUAL 0)
  expect_lobby(prefs_device "" "preferences.json" "is a device, not a file; kept as" 1)
  expect_kept_aside(prefs_device preferences.json)
endif()

# Each preference case saved a fresh store in place of the damaged file.
foreach(label prefs_fifo prefs_zero)
  if(IS_SYMLINK ${BASE}/${label}/preferences.json OR NOT EXISTS ${BASE}/${label}/preferences.json)
    fail(${label} "no fresh preferences.json was saved")
  endif()
endforeach()

# The desktop service settings are the user's own: not moved, defaults used,
# one line for each service that falls back to its defaults.
file(MAKE_DIRECTORY ${BASE}/desktop_fifo)
execute_process(COMMAND mkfifo ${BASE}/desktop_fifo/desktop_services.json)
expect_lobby(desktop_fifo "" "desktop_services.json" "is a FIFO, not a file; billing uses defaults" 3)

file(WRITE ${BASE}/desktop_big/desktop_services.json "${brackets}")
expect_lobby(desktop_big "" "desktop_services.json" "is over the limit of" 3)

string(REPEAT "[" 1000 deep)
file(WRITE ${BASE}/desktop_deep/desktop_services.json "{\"billing\": ${deep}")
expect_lobby(desktop_deep "" "desktop_services.json" "nesting deeper than" 3)

# ---- The content -----------------------------------------------------------

# A copy of the shipped content with `relative` replaced by what `kind` says.
function(damaged_content label relative kind)
  file(COPY ${CONTENT}/ DESTINATION ${BASE}/${label}_content)
  set(target ${BASE}/${label}_content/${relative})
  file(REMOVE ${target})
  if(kind STREQUAL "folder")
    file(MAKE_DIRECTORY ${target})
  elseif(kind STREQUAL "fifo")
    execute_process(COMMAND mkfifo ${target})
  elseif(kind STREQUAL "big")
    file(WRITE ${target} "${brackets}")
  endif()
endfunction()

# The loading tips: read inside the boot's routines, where a throw used to
# end them and leave the loading screen up with exit 0.
damaged_content(tips_folder StringData/1210375186.csv folder)
expect_lobby(tips_folder ${BASE}/tips_folder_content "1210375186.csv" "1210375186.csv is a folder, not a file" 1)

damaged_content(boss_fifo GameData/537517058.csv fifo)
expect_lobby(boss_fifo ${BASE}/boss_fifo_content "537517058.csv" "537517058.csv is a FIFO, not a file" 1)

damaged_content(items_big GameData/2002607933.csv big)
expect_lobby(items_big ${BASE}/items_big_content "2002607933.csv" "2002607933.csv is over the limit of" 1)

damaged_content(manifest_folder manifest.json folder)
boot(manifest_folder ${BASE}/manifest_folder_content)
if(NOT rc EQUAL 1)
  fail(manifest_folder "exit ${rc}, expected 1; see ${BASE}/manifest_folder.trace")
elseif(NOT out MATCHES "has no manifest.json")
  fail(manifest_folder "no line says the content has no manifest; see ${BASE}/manifest_folder.trace")
endif()

# A tuning table with its header only: every run would divide by its
# values, so the start-up ends before the lobby with its lines and exit 1.
damaged_content(tuning_header InGameData/1072829231.csv keep)
file(STRINGS ${CONTENT}/InGameData/1072829231.csv tuning_lines)
list(GET tuning_lines 0 tuning_header_line)
file(WRITE ${BASE}/tuning_header_content/InGameData/1072829231.csv "${tuning_header_line}\n")
boot(tuning_header ${BASE}/tuning_header_content)
if(NOT rc EQUAL 1)
  fail(tuning_header "exit ${rc}, expected 1; see ${BASE}/tuning_header.trace")
elseif(out MATCHES "\nlobby start\n")
  fail(tuning_header "the lobby was reached; see ${BASE}/tuning_header.trace")
elseif(NOT out MATCHES "fatal: InGameData/1072829231 table: no data rows"
       OR NOT out MATCHES "the runner tuning table InGameData/1072829231 is missing or broken")
  fail(tuning_header "no line names the broken tuning table; see ${BASE}/tuning_header.trace")
endif()

# The content check over a damaged table: a breach, not an abort.
execute_process(COMMAND ${CHECK} ${BASE}/tips_folder_content OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE r
  TIMEOUT 60)
if(NOT r EQUAL 1)
  fail(content_check "exit ${r}, expected 1:\n${o}${e}")
elseif(NOT o MATCHES "StringData/1210375186 table: not found\n")
  fail(content_check "no breach line for the damaged table:\n${o}${e}")
endif()

if(failures)
  message(FATAL_ERROR "damaged files:${failures}\n(runs kept in ${BASE})")
endif()
file(REMOVE_RECURSE ${BASE})
