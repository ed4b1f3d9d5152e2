# Replays a fuzz target's seeds with a temporary folder of its own and fails when the target left anything
# there, a folder of its own name in /tmp, or a scratch file of its own name in /dev/shm behind.
#   cmake -DREPLAY=<vek_fuzz_replay> -DTARGET=<name> -DSEEDS=<folder> -DSCRATCH=<folder> -P leaves_no_scratch.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(GLOB before /tmp/fuzz_${TARGET}_* /dev/shm/*fuzz_${TARGET}.*)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${SCRATCH} ${REPLAY} ${TARGET} ${SEEDS}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of ${TARGET} failed: ${status}")
endif()
file(GLOB left ${SCRATCH}/*)
file(GLOB after /tmp/fuzz_${TARGET}_* /dev/shm/*fuzz_${TARGET}.*)
if(before)
  list(REMOVE_ITEM after ${before})
endif()
file(REMOVE_RECURSE ${SCRATCH})
if(left OR after)
  message(FATAL_ERROR "${TARGET} left behind: ${left} ${after}")
endif()
