# The boot on a save folder whose desktop service settings make the store's
# connection fail: the loading step's connection fails as set there and no
# prices are asked for; without the settings it connects.
file(REMOVE_RECURSE ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/app_checks.cmake)

file(MAKE_DIRECTORY ${OUT}/failing)
file(WRITE ${OUT}/failing/desktop_services.json "{\"billing\": {\"connect\": \"fail\"}}\n")
run_app(failing --frames 240)
if(NOT out MATCHES "store connection failed: billing-unavailable \\(connect set to fail in the desktop settings\\)")
  message(FATAL_ERROR "the store ignored the desktop service settings; see ${OUT}/failing.trace")
endif()
if(out MATCHES "Add ProductItem Id")
  message(FATAL_ERROR "prices were asked for without a connection; see ${OUT}/failing.trace")
endif()

run_app(plain --frames 240)
if(NOT out MATCHES "Add ProductItem Id" OR out MATCHES "store connection failed")
  message(FATAL_ERROR "without settings the store did not connect; see ${OUT}/plain.trace")
endif()
file(REMOVE_RECURSE ${OUT})
