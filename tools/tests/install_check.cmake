# Installs the build into a fresh prefix and runs each program from <prefix>/bin with --version.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(program vek_sensor_driver vek_controller vek_replay vek_dump_database)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version RESULT_VARIABLE status OUTPUT_VARIABLE printed)
  if(NOT status EQUAL 0 OR NOT printed MATCHES "^${program} [0-9]")
    message(FATAL_ERROR "${PREFIX}/bin/${program} --version: status ${status}, printed '${printed}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
