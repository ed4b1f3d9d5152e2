# One static library per subsystem directory, named vek_<dir with / as _>, built from the
# sources beside its CMakeLists.txt; its tests in <dir>/tests/ form one GoogleTest executable.
#
#   vek_subsystem([UNITY_TESTS] DEPS <targets...> [TEST_DEPS <targets...>])
#
# DEPS are also the layering: the library's sources may include headers of the vek_ libraries named
# there and of no other (scripts/check-layering reads them from vek_layering.tsv in the build folder).
# A library may only name libraries that come before it in VEK_SUBSYSTEMS, so the order there is the
# one order of the layers and no cycle can form. Its tests may include every library below it, those
# of TEST_DEPS and testsupport/. With UNITY_TESTS the test files are compiled in batches of sixteen: each
# file alone pays seconds of the sanitizer build's precompiled header before its own code (an empty file
# took six seconds of processor on a busy machine), and a batch pays them once; batches of sixteen took a
# quarter less processor time than batches of eight. Names in the anonymous namespaces of a folder's test
# files must then differ.
function(vek_subsystem)
  cmake_parse_arguments(ARG "UNITY_TESTS" "" "DEPS;TEST_DEPS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "vek_${rel}")

  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^vek_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} depends on ${dep}, which is not a library below it in VEK_SUBSYSTEMS")
    endif()
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    vek_unity_groups(${name} ${sources})
    vek_standard_headers(${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  set_property(GLOBAL APPEND PROPERTY VEK_LIBRARIES ${name})
  vek_record_layer(${name} ${rel} "${ARG_DEPS}" "${ARG_TEST_DEPS}")

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(VEK_BUILD_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} vek_testsupport GTest::gmock GTest::gtest_main)
    # GoogleTest's headers dominate the compile time of small test files; testsupport/ builds them once.
    target_precompile_headers(${name}_tests REUSE_FROM vek_testsupport)
    if(ARG_UNITY_TESTS)
      set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    target_compile_definitions(${name}_tests PRIVATE
      VEK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      VEK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    vek_add_test_shards(${name}_tests ${tests})
  endif()
endfunction()

# The sanitizer build compiles every library with one precompiled header of the standard headers that most
# of their sources include, made once by the first library: each unity group paid two to three seconds of
# processor for them before its own code. The release build keeps no precompiled header, so that a source
# that uses a standard header without including it still fails there.
set(VEK_STANDARD_HEADERS
  <algorithm> <array> <atomic> <charconv> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <limits> <map> <memory> <mutex> <numbers> <optional> <set> <span> <sstream>
  <stdexcept> <string> <string_view> <utility> <vector>)
function(vek_standard_headers target)
  if(NOT VEK_SANITIZE)
    return()
  endif()
  get_property(host GLOBAL PROPERTY VEK_STANDARD_HEADERS_HOST)
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${VEK_STANDARD_HEADERS})
    set_property(GLOBAL PROPERTY VEK_STANDARD_HEADERS_HOST ${target})
  endif()
endfunction()

# Compiles a library's sources in unity groups of up to eight files, each group one translation unit: a
# source alone spends most of its compile on the headers it shares with its neighbours. scripts/unity-groups
# makes the groups so that no file-scope name of one file meets another's; it runs at every configure,
# which a new source brings about, and scripts/test configures before it builds. Without Universal Ctags
# each source compiles alone.
function(vek_unity_groups target)
  if(NOT VEK_UNITY_LIBRARIES)
    return()
  endif()
  find_program(VEK_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  execute_process(COMMAND ${VEK_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/unity-groups 8 ${ARGN}
    OUTPUT_VARIABLE groups ERROR_VARIABLE problem RESULT_VARIABLE failed)
  if(failed)
    message(STATUS "${target}: each source compiles alone (${problem})")
    return()
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([0-9]+)\t(.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# Runs a GoogleTest executable as a few CTest tests, each one shard of its cases, instead of one
# process per case: a process start under AddressSanitizer costs about a quarter of a second. One
# shard for every five test sources, at least two and at most eight, keeps every core busy on two
# cores and on eight. A failing shard's output ends with GoogleTest's list of the cases that failed;
# run the executable with --gtest_filter to repeat one. SHARDS gives the count instead, for a program whose
# few sources hold long cases.
function(vek_add_test_shards target)
  cmake_parse_arguments(ARG "" "SHARDS" "" ${ARGN})
  list(LENGTH ARG_UNPARSED_ARGUMENTS sources)
  math(EXPR count "(${sources} + 4) / 5")
  if(ARG_SHARDS)
    set(count ${ARG_SHARDS})
  elseif(count LESS 2)
    set(count 2)
  elseif(count GREATER 8)
    set(count 8)
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${target}/${number}of${count} COMMAND ${target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target}/${number}of${count} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index};VEK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()

# Records a library's folder and the vek_ libraries it and its tests may include.
function(vek_record_layer name dir deps test_deps)
  list(FILTER deps INCLUDE REGEX "^vek_")
  list(FILTER test_deps INCLUDE REGEX "^vek_")
  list(JOIN deps " " deps)
  list(JOIN test_deps " " test_deps)
  set_property(GLOBAL APPEND PROPERTY VEK_LAYERS "${name}\t${dir}\t${deps}\t${test_deps}")
endfunction()

# Writes the layers recorded so far to vek_layering.tsv in the build folder, for scripts/check-layering:
# one line per library, "name<TAB>folder<TAB>deps<TAB>test deps", deps separated by blanks.
function(vek_write_layers)
  get_property(layers GLOBAL PROPERTY VEK_LAYERS)
  list(JOIN layers "\n" text)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/vek_layering.tsv CONTENT "${text}\n" @ONLY)
endfunction()
