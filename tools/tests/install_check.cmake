# Installs the build as the README writes it and runs an installed program as a new user would.
#
# The README's build command must build everything its install line installs: the test asks ninja for the
# commands that command runs from nothing and checks that each installed program and module is linked by
# one of them (a file installed but not built stops the README's cmake --install). It then installs with
# the README's install line into a fresh prefix and checks the layout: the nine programs alone in bin/ (the
# dataset builder and the buffer reader are Python programs, installed from the source tree), the
# DGN module in lib/vek, its definitions in share/vek, a man page for each program in share/man/man1, with
# the sections SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS, EXAMPLES and SEE ALSO. Last,
# with an empty environment but for HOME and a PATH of <prefix>/bin alone, the installed controller starts
# the installed driver by its bare name and the driver acknowledges its commands, and the installed reader
# prints the blocks of its output buffer while it runs.
cmake_policy(SET CMP0057 NEW)
set(built_programs vek_sensor_driver vek_controller vek_replay vek_record vek_dump_database vek_wkt_convert vek_dtm)
set(python_programs vek_make_epsg_dataset vek_read_blocks)
set(programs ${built_programs} ${python_programs})
file(READ "${README}" readme)
string(REGEX MATCH "cmake --build build/release --target ([a-z_ ]+)" build_command "${readme}")
if(NOT build_command)
  message(FATAL_ERROR "the README names no 'cmake --build build/release --target ...' command")
endif()
string(STRIP "${CMAKE_MATCH_1}" readme_targets)
string(REPLACE " " ";" readme_targets "${readme_targets}")
string(REGEX MATCH "cmake --install build/release --prefix [^\n]+" install_command "${readme}")
if(NOT install_command)
  message(FATAL_ERROR "the README names no 'cmake --install build/release --prefix ...' command")
endif()

execute_process(COMMAND ninja -C "${BUILD_DIR}" -t commands ${readme_targets}
                RESULT_VARIABLE listed OUTPUT_VARIABLE commands ERROR_VARIABLE why)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ninja -t commands ${readme_targets}: ${why}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET ERROR_VARIABLE why)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed} ${why}")
endif()

file(GLOB_RECURSE linked RELATIVE "${PREFIX}" "${PREFIX}/bin/*" "${PREFIX}/lib/*")
list(TRANSFORM python_programs PREPEND bin/ OUTPUT_VARIABLE python_files)
list(REMOVE_ITEM linked ${python_files})
foreach(file IN LISTS linked)
  get_filename_component(name "${file}" NAME)
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${name}")
  if(NOT commands MATCHES "-o [^ ]*/?${pattern}( |\n)")
    message(FATAL_ERROR "${file} is installed, but the README's build command does not build it")
  endif()
endforeach()

file(GLOB installed_programs RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
list(SORT installed_programs)
set(expected ${programs})
list(SORT expected)
if(NOT installed_programs STREQUAL expected)
  message(FATAL_ERROR "${PREFIX}/bin holds '${installed_programs}', not the nine programs")
endif()
foreach(program IN LISTS programs)
  if(program IN_LIST built_programs AND NOT program IN_LIST readme_targets)
    message(FATAL_ERROR "${program} is installed, but the README's build command does not name it")
  endif()
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version RESULT_VARIABLE status OUTPUT_VARIABLE printed)
  if(NOT status EQUAL 0 OR NOT printed MATCHES "^${program} [0-9]")
    message(FATAL_ERROR "${PREFIX}/bin/${program} --version: status ${status}, printed '${printed}'")
  endif()
  if(NOT EXISTS "${PREFIX}/share/man/man1/${program}.1")
    message(FATAL_ERROR "no man page share/man/man1/${program}.1")
  endif()
  # A page of the sections a reader looks for, the synopsis naming the program and the other programs
  # named where it sends the reader.
  file(READ "${PREFIX}/share/man/man1/${program}.1" page)
  foreach(section "SYNOPSIS\n.B ${program}\n" "DESCRIPTION" "OPTIONS\n" "\"EXIT STATUS\"\n" "EXAMPLES\n"
                  "\"SEE ALSO\"\n")
    string(FIND "${page}" ".SH ${section}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "share/man/man1/${program}.1 has no section .SH ${section}:\n${page}")
    endif()
  endforeach()
  # help2man in a locale without UTF-8 writes the letters of the help it cannot hold as '?'.
  string(FIND "${page}" "??" unreadable)
  if(NOT unreadable EQUAL -1)
    message(FATAL_ERROR "share/man/man1/${program}.1 lost letters of its help to '?'")
  endif()
  string(REGEX MATCHALL "\n\\.BR vek_[a-z_]+ \\(1\\)" named "${page}")
  list(LENGTH named count)
  if(NOT count EQUAL 8 OR page MATCHES "\\.BR ${program} ")
    message(FATAL_ERROR "share/man/man1/${program}.1 names not the eight other programs: ${named}")
  endif()
endforeach()
foreach(file lib/vek/libvek_dgn.so share/vek/LineDatabaseManager.adf share/doc/vek/observation-types.md
             share/doc/vek/ipc-layout.md)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()

set(home "${PREFIX}/home")
file(MAKE_DIRECTORY "${home}")
string(RANDOM LENGTH 6 ALPHABET ABCDEFGHIJKLMNOPQRSTUVWXYZ suffix)
file(WRITE "${home}/gnss.txt" "output I${suffix}\nsystem.id 1\nsystem.name GNSS\nsystem.port 0\n"
                              "observation 101 30 VESSEL\nobservation 108 110\n")
execute_process(COMMAND env -i "HOME=${home}" "PATH=${PREFIX}/bin"
                        vek_controller "${home}/gnss.txt" -- vek_sensor_driver GSOF
                WORKING_DIRECTORY "${home}" RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE why)
if(NOT status EQUAL 0 OR NOT printed MATCHES "CMD_INIT acknowledged\nCMD_SETTINGS acknowledged\n.*CMD_EXIT acknowledged")
  message(FATAL_ERROR "the installed controller and driver with a clean environment: status ${status}\n"
                      "${printed}${why}")
endif()

# The installed reader, by its bare name, prints the blocks of the output buffer of a driver while it runs; the
# loop waits for the driver's INIT, a few seconds at most.
execute_process(COMMAND env -i "HOME=${home}" "PATH=${PREFIX}/bin:/usr/bin:/bin" sh -c "
    vek_controller gnss.txt --watch 60 -- vek_sensor_driver GSOF >/dev/null 2>&1 & controller=$!
    for attempt in $(seq 200); do
      vek_read_blocks I${suffix} >blocks.txt 2>blocks.err && grep -q position blocks.txt && break
      sleep 0.1
    done
    kill -TERM $controller; wait $controller; cat blocks.txt blocks.err"
                WORKING_DIRECTORY "${home}" OUTPUT_VARIABLE printed)
if(NOT printed MATCHES "^block [0-9]+ position type=35 capacity=[0-9]+ records=0\n")
  message(FATAL_ERROR "the installed vek_read_blocks I${suffix} beside a running driver printed:\n${printed}")
endif()

# The installed programs send a reader to the documents installed beside them, by their installed path.
execute_process(COMMAND env -i "HOME=${home}" "PATH=${PREFIX}/bin:/usr/bin:/bin" sh -c
                        "vek_replay --describe GSOF; vek_read_blocks --help"
                WORKING_DIRECTORY "${home}" OUTPUT_VARIABLE printed)
foreach(document observation-types.md ipc-layout.md)
  string(FIND "${printed}" "${PREFIX}/share/doc/vek/${document}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed programs do not name ${PREFIX}/share/doc/vek/${document}:\n${printed}")
  endif()
endforeach()

# The installed builder makes the dataset that the installed converter reads, by their bare names.
get_filename_component(source "${README}" DIRECTORY)
file(WRITE "${home}/point.txt" "3 51 10\n")
execute_process(COMMAND env -i "HOME=${home}" "PATH=${PREFIX}/bin:/usr/bin:/bin" vek_make_epsg_dataset epsg.db
                WORKING_DIRECTORY "${home}" RESULT_VARIABLE status ERROR_VARIABLE why)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed vek_make_epsg_dataset epsg.db: status ${status}: ${why}")
endif()
execute_process(COMMAND env -i "HOME=${home}" "PATH=${PREFIX}/bin" vek_wkt_convert --epsg epsg.db
                        "@${source}/tools/tests/wkt/wgs84.wkt" "@${source}/tools/tests/wkt/ed50_utm31_towgs84.wkt"
                WORKING_DIRECTORY "${home}" INPUT_FILE "${home}/point.txt" RESULT_VARIABLE status
                OUTPUT_VARIABLE printed ERROR_VARIABLE why)
if(NOT status EQUAL 0 OR NOT printed MATCHES "^[0-9.]+ [0-9.]+ [-0-9.]+\n$")
  message(FATAL_ERROR "vek_wkt_convert --epsg on the installed builder's dataset: status ${status}\n"
                      "${printed}${why}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
