# Fails when a C++ source of the tree differs from the style of .clang-format (run as a test, so
# that `make test` and CI refuse unformatted code). `make format` rewrites the files.
# Usage: cmake -DSOURCE_DIR=<tree> [-DCLANG_FORMAT=<program>] -P CheckFormat.cmake
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format REQUIRED)
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h
  ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.h)
list(SORT files)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: [^\n]*" lines "${report}")
  list(LENGTH lines count)
  list(SUBLIST lines 0 20 shown)
  string(REPLACE ";" "\n" shown "${shown}")
  message(FATAL_ERROR "${count} places differ from .clang-format (run `make format`):\n${shown}")
endif()
