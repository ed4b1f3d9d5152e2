# Runs the fixture generator over a copy of the decoder fixture folder and fails when any capture, replay
# arguments or expected text it writes differs from the checked-in one.
file(REMOVE_RECURSE ${OUTPUT})
file(COPY ${FIXTURES}/ DESTINATION ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()
file(GLOB written RELATIVE ${OUTPUT} ${OUTPUT}/*/capture.cap ${OUTPUT}/*/replay.args ${OUTPUT}/*/expected.txt)
set(differing "")
foreach(file IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}/${file} ${FIXTURES}/${file}
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    list(APPEND differing ${file})
  endif()
endforeach()
if(differing)
  list(JOIN differing ", " differing)
  message(FATAL_ERROR "the generator writes other fixtures than the checked-in ones: ${differing}; "
                      "run decoders/tests/data/make_fixtures")
endif()
