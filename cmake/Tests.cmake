# Unit tests (one GoogleTest binary) and script tests (one CTest case per script or argument file).
find_package(GTest REQUIRED)
include(GoogleTest)

# A native library of externals that the unit and script tests load.
add_library(xk_test_externals MODULE ${CMAKE_SOURCE_DIR}/tests/externals/TestExternals.c)
target_include_directories(xk_test_externals PRIVATE ${CMAKE_SOURCE_DIR}/include)

file(GLOB_RECURSE XK_UNIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
if(XK_UNIT_SOURCES)
  add_executable(xk_unit_tests ${XK_UNIT_SOURCES})
  target_link_libraries(xk_unit_tests PRIVATE xkengine GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(xk_unit_tests PRIVATE XK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             XK_TEST_EXTERNALS="$<TARGET_FILE:xk_test_externals>")
  add_dependencies(xk_unit_tests xk_test_externals)
  # Comparisons with peer libraries run only where the peer is installed (make bench installs them).
  pkg_check_modules(PIXMAN QUIET IMPORTED_TARGET pixman-1)
  if(PIXMAN_FOUND)
    target_link_libraries(xk_unit_tests PRIVATE PkgConfig::PIXMAN)
    target_compile_definitions(xk_unit_tests PRIVATE XK_HAVE_PIXMAN=1)
  endif()
  pkg_check_modules(CAIRO QUIET IMPORTED_TARGET cairo)
  if(CAIRO_FOUND)
    target_link_libraries(xk_unit_tests PRIVATE PkgConfig::CAIRO)
    target_compile_definitions(xk_unit_tests PRIVATE XK_HAVE_CAIRO=1)
  endif()
  # giflib reads back what the GIF encoder writes (a test peer, not a dependency of the program).
  find_package(GIF QUIET)
  if(GIF_FOUND)
    target_link_libraries(xk_unit_tests PRIVATE GIF::GIF)
    target_compile_definitions(xk_unit_tests PRIVATE XK_HAVE_GIFLIB=1)
  endif()
  gtest_discover_tests(xk_unit_tests DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "XK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  # Hostile pictures again with every allocation limited below the bombs' sizes: an attempt to
  # allocate for one fails the run instead of succeeding on a machine with the memory.
  add_test(NAME images/hostile-pictures-allocation-limit
    COMMAND xk_unit_tests --gtest_filter=HostilePictureTest.*)
  set_tests_properties(images/hostile-pictures-allocation-limit PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:max_allocation_size_mb=64;XK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endif()

# Script tests: tests/scripts/<area>/<name>.xks run as `xk -nw <file>`; command-line tests:
# tests/cli/<name>.args hold one argument per line. Beside each: <name>.out (expected standard
# output), optional <name>.err (one pattern per standard-error line), <name>.exit (exit code) and
# <name>.in (fed to standard input).
file(GLOB_RECURSE XK_SCRIPT_TESTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/scripts/*.xks ${CMAKE_SOURCE_DIR}/tests/cli/*.args)
list(FILTER XK_SCRIPT_TESTS EXCLUDE REGEX "/tests/scripts/net/")
list(FILTER XK_SCRIPT_TESTS EXCLUDE REGEX "/tests/scripts/tls/")
list(FILTER XK_SCRIPT_TESTS EXCLUDE REGEX "/tests/scripts/launch/")
list(FILTER XK_SCRIPT_TESTS EXCLUDE REGEX "/tests/scripts/sound/")
list(FILTER XK_SCRIPT_TESTS EXCLUDE REGEX "/tests/scripts/movies/")
foreach(test_file ${XK_SCRIPT_TESTS})
  file(RELATIVE_PATH test_name ${CMAKE_SOURCE_DIR}/tests ${test_file})
  string(REGEX REPLACE "\\.(xks|args)$" "" test_name ${test_name})
  add_test(NAME script/${test_name}
    COMMAND ${CMAKE_COMMAND} -DXK=$<TARGET_FILE:xk> -DTEST_FILE=${test_file}
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/RunScriptTest.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
endforeach()

# The printing scripts find stand-ins for CUPS's lp and lpstat first on PATH: lpstat lists the
# printers "office" and "lab", lp records its arguments in /tmp/xk-lp-<caller's pid>.log.
file(GLOB XK_PRINTING_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/print/printing-*.xks)
foreach(test_file ${XK_PRINTING_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  set_tests_properties(script/scripts/print/${test_name} PROPERTIES
    ENVIRONMENT "XK_LPSTAT_PRINTERS=office lab"
    ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${CMAKE_SOURCE_DIR}/tests/print-tools")
endforeach()

# Script tests of a folder run through the folder's driver (`<driver> cmake xk script source`),
# which sets up what they talk to; SKIPPABLE ones end with 77 where the driver's tools are missing.
function(add_driven_script_tests folder driver)
  cmake_parse_arguments(DRIVEN "SKIPPABLE" "" "" ${ARGN})
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/${folder}/*.xks)
  foreach(test_file ${test_files})
    get_filename_component(test_name ${test_file} NAME_WLE)
    add_test(NAME script/scripts/${folder}/${test_name}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/${folder}/${driver} ${CMAKE_COMMAND} $<TARGET_FILE:xk>
              ${test_file} ${CMAKE_SOURCE_DIR}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
    if(DRIVEN_SKIPPABLE)
      set_tests_properties(script/scripts/${folder}/${test_name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
    endif()
  endforeach()
endfunction()

# Network scripts talk to socat peers on loopback ports that their driver starts and names in
# $XK_ECHO_PORT, $XK_CLOSING_PORT and $XK_FREE_PORT; skipped (77) where socat is missing.
add_driven_script_tests(net with-peers.sh SKIPPABLE)

# Secure-socket scripts talk to `openssl s_server` peers with certificates their driver makes, on
# loopback ports it names in $XK_TLS_...; skipped (77) where openssl is missing.
add_driven_script_tests(tls with-tls-peers.sh SKIPPABLE)

# The HyperCard import scripts read the shared HyperCard fixtures in place, beside the checkout
# (or beside its parent, for a worktree); a checkout with neither does not run them, as the unit
# tests of the same fixtures skip.
if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/../shared/fixtures/hypercard AND
   NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/../../shared/fixtures/hypercard)
  file(GLOB XK_IMPORT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/import/*.xks)
  foreach(test_file ${XK_IMPORT_TESTS})
    get_filename_component(test_name ${test_file} NAME_WLE)
    set_tests_properties(script/scripts/import/${test_name} PROPERTIES DISABLED TRUE)
  endforeach()
endif()

# Sound scripts run with a HOME whose ALSA configuration sends the default PCM to a file (or to a
# missing card), and with the sound files sox makes, as their driver says; skipped (77) without sox.
add_driven_script_tests(sound with-sound-sink.sh SKIPPABLE)

# Movie scripts run with the test movies ffmpeg makes in $XK_MOVIE_DIR and a silent default PCM;
# skipped (77) without ffmpeg.
add_driven_script_tests(movies with-movies.sh SKIPPABLE)

# Launch scripts run with the recording stand-ins of tests/scripts/launch/bin first on PATH (the
# desktop's opener among them), which log what they were started with in $XK_LAUNCH_LOG.
add_driven_script_tests(launch with-recorder.sh)

# Scripts that load the test library of externals, whose path they find in $XK_TEST_EXTERNALS.
file(GLOB XK_EXTERNALS_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/externals/*.xks)
foreach(test_file ${XK_EXTERNALS_TESTS})
  get_filename_component(test_name ${test_file} NAME_WLE)
  add_test(NAME script/externals/${test_name}
    COMMAND ${CMAKE_COMMAND} -DXK=$<TARGET_FILE:xk> -DTEST_FILE=${test_file}
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/RunScriptTest.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
  set_tests_properties(script/externals/${test_name} PROPERTIES
    ENVIRONMENT "XK_TEST_EXTERNALS=$<TARGET_FILE:xk_test_externals>")
endforeach()

# The recursion limit once more under an unlimited machine stack, where the stack's size is
# not the resource limit; run where the limit may be lifted.
execute_process(COMMAND prlimit --stack=unlimited true RESULT_VARIABLE XK_STACK_UNLIMITED_RC
  OUTPUT_QUIET ERROR_QUIET)
if(XK_STACK_UNLIMITED_RC EQUAL 0)
  add_test(NAME script/scripts/properties/recursion-limit/unlimited-stack
    COMMAND ${CMAKE_COMMAND} -DXK=$<TARGET_FILE:xk> "-DLAUNCHER=prlimit --stack=unlimited"
            -DTEST_FILE=${CMAKE_SOURCE_DIR}/tests/scripts/properties/recursion-limit.xks
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/RunScriptTest.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
endif()

# Standalone mode end to end: the attach tool, the attached program and the stack finder.
add_test(NAME attach/standalone
  COMMAND ${CMAKE_COMMAND} -DATTACH=$<TARGET_FILE:xk-attach> -DXK=$<TARGET_FILE:xk>
          -DFINDER=$<TARGET_FILE:xk-find-stack> -DFIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures/stacks
          -DWORK=${CMAKE_BINARY_DIR}/attach-test -P ${CMAKE_SOURCE_DIR}/cmake/RunAttachTest.cmake)

# The code style: every C++ source as .clang-format writes it.
add_test(NAME format/check
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckFormat.cmake)

# Window-system tests: the X11 binding under a fresh Xvfb server each (tests/x11/run-under-xvfb.sh
# starts it on a free display and skips with exit code 77 when Xvfb is missing).
file(GLOB XK_X11_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/x11/*.cpp)
if(XK_X11_TEST_SOURCES)
  add_executable(xk_x11_tests ${XK_X11_TEST_SOURCES})
  target_link_libraries(xk_x11_tests PRIVATE xkengine GTest::gtest GTest::gtest_main)
  target_compile_definitions(xk_x11_tests PRIVATE XK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  foreach(group Window StackWindow Selection DragDrop Options Pointer Popup WindowTakeOver Dialog Screen
                Snapshot ImageTransfer ImageShape FieldClipboard FieldPointer FieldTyping Player
                Magnifier)
    add_test(NAME x11/${group}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/run-under-xvfb.sh $<TARGET_FILE:xk_x11_tests>
              --gtest_filter=X11${group}Test.*)
    set_tests_properties(x11/${group} PROPERTIES SKIP_RETURN_CODE 77 LABELS xvfb)
  endforeach()
  # The drags' steps are timed by a script that moves the pointer: they run alone, so that a
  # busy machine does not stretch the protocol's round trips past the release.
  set_tests_properties(x11/DragDrop PROPERTIES RUN_SERIAL TRUE)
endif()
# The program itself: the example stack's window and the window-system options.
add_test(NAME x11/program
  COMMAND ${CMAKE_SOURCE_DIR}/tests/x11/run-under-xvfb.sh ${CMAKE_SOURCE_DIR}/tests/x11/program-windows.sh
          $<TARGET_FILE:xk> ${CMAKE_SOURCE_DIR})
set_tests_properties(x11/program PROPERTIES SKIP_RETURN_CODE 77 LABELS xvfb)

# Start-up without a display and without -nw fails with its notice and exit code 255.
add_test(NAME x11/no-display
  COMMAND ${CMAKE_COMMAND} -DXK=$<TARGET_FILE:xk> "-DLAUNCHER=env -u DISPLAY"
          -DTEST_FILE=${CMAKE_SOURCE_DIR}/tests/x11/cli/no-display.args
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/RunScriptTest.cmake
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)

# Smoke runs of the fuzz targets: each fuzz/<name>_fuzz.cpp also links with a driver of ours that
# replays its seeds (tests/fixtures/<name>, or tests/fixtures/images/<kind> for a picture reader)
# and a fixed series of mutations of them, under this build's sanitizers.
file(GLOB XK_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
# A few seconds' worth each: XK_FUZZ_SMOKE_MUTATIONS_<name> sets a slower target's count.
set(XK_FUZZ_SMOKE_MUTATIONS 20000 CACHE STRING "Mutated inputs each fuzz smoke test runs")
set(XK_FUZZ_SMOKE_MUTATIONS_gif_decoder 4000)
foreach(fuzz_source ${XK_FUZZ_SOURCES})
  get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" seed_name ${fuzz_name})
  set(seed_dir ${CMAKE_SOURCE_DIR}/tests/fixtures/${seed_name})
  if(NOT IS_DIRECTORY ${seed_dir})
    string(REGEX REPLACE "_.*$" "" picture_kind ${seed_name})
    set(seed_dir ${CMAKE_SOURCE_DIR}/tests/fixtures/images/${picture_kind})
  endif()
  add_executable(${fuzz_name}_smoke ${fuzz_source} ${CMAKE_SOURCE_DIR}/fuzz/SmokeDriver.cpp)
  target_compile_definitions(${fuzz_name}_smoke PRIVATE XK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${fuzz_name}_smoke PRIVATE xkengine)
  set(mutations ${XK_FUZZ_SMOKE_MUTATIONS})
  if(DEFINED XK_FUZZ_SMOKE_MUTATIONS_${seed_name})
    set(mutations ${XK_FUZZ_SMOKE_MUTATIONS_${seed_name}})
  endif()
  add_test(NAME fuzz/${seed_name} COMMAND ${fuzz_name}_smoke ${seed_dir} ${mutations}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
