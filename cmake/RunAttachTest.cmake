# End-to-end test of standalone mode: attaches fixture stacks to copies of the program and of
# the stack finder, runs them, and checks that the attached stack loads and that a further
# attached stack is found by name without regard to case.
# Inputs: ATTACH, XK, FINDER (programs), FIXTURES (folder of stack files), WORK (scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run_checked expect_rc)
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc WORKING_DIRECTORY ${WORK})
  if(NOT rc STREQUAL "${expect_rc}")
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# The program with a stack attached starts from it and ends cleanly.
run_checked(0 ${ATTACH} ${XK} ${FIXTURES}/main.xk ${WORK}/standalone)
run_checked(0 ${WORK}/standalone -nw)
if(NOT err STREQUAL "")
  message(FATAL_ERROR "standalone copy wrote to standard error:\n${err}")
endif()

# An attached stack's start-up handler runs; the program path and the plain words are its
# arguments ($0 is the program itself in standalone mode), and the loop then ends by itself.
run_checked(0 ${ATTACH} ${XK} ${FIXTURES}/startup.xk ${WORK}/started)
run_checked(0 ${WORK}/started -nw one two)
if(NOT out STREQUAL "started from the program file\n3 words\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "attached start-up handler printed:\n${out}${err}")
endif()

# With the keep-running option the loop does not end by itself after the start-up handler:
# the copy is still running when the time-out ends it.
execute_process(COMMAND ${WORK}/started -nw -k 1 INPUT_FILE /dev/null OUTPUT_VARIABLE out
                ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 3 WORKING_DIRECTORY ${WORK})
if(NOT rc MATCHES "[Tt]ime")
  message(FATAL_ERROR "with -k 1 the program ended by itself: exit ${rc}\n${out}${err}")
endif()

# The finder with a main stack and a further stack attached.
run_checked(0 ${ATTACH} ${FINDER} ${FIXTURES}/main.xk ${WORK}/finder "Extra Tools=${FIXTURES}/extra.xk")
run_checked(0 ${WORK}/finder "extra TOOLS" "Main Stack")
set(expected "home: Main Stack\nextra TOOLS: Extra Tools (Extra Tools)\nMain Stack: Main Stack (${WORK}/finder)\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "finder printed:\n${out}\nexpected:\n${expected}${err}")
endif()
run_checked(3 ${WORK}/finder "Extra Tool")

# A program with a stack attached refuses a second attachment; a file that is no stack is refused.
run_checked(1 ${ATTACH} ${WORK}/standalone ${FIXTURES}/main.xk ${WORK}/twice)
run_checked(1 ${ATTACH} ${XK} ${ATTACH} ${WORK}/nostack)
