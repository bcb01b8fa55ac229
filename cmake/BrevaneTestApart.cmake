# brevane_test_apart(<test> <entry> FUNCTIONS <function>... [TIMEOUT <s>] [LAUNCHER <command>...]
#                    [ENV <VAR=value>...])
# A ctest entry of its own for some of the test's functions: the same program, on the same launcher (or the one
# given), with the test's environment (and the variables given) and time limit (or the one given), the functions named
# on its command line. The test's own entry runs every other function, one added later too: it is told the functions
# run apart (tests/common/TestRuns.hpp), and fails when one of them is not the program's. A function runs in one entry
# only: one named twice stops the configure. For a test whose run outgrows its limit on a busy machine.
#
# The whole project's tests (tests/CMakeLists.txt) and the SIP core's alone (talvio/standalone) both use it: each
# build's brevane_add_test tells it the test's program, as the global property BREVANE_TEST_PROGRAM_<test> (the
# program and what picks the test in it), and its launcher, as BREVANE_TEST_LAUNCHER_<test> (none where unset).
function(brevane_test_apart test entry)
  cmake_parse_arguments(ARG "" "TIMEOUT" "FUNCTIONS;LAUNCHER;ENV" ${ARGN})
  get_property(program GLOBAL PROPERTY BREVANE_TEST_PROGRAM_${test})
  if(NOT program OR NOT ARG_FUNCTIONS)
    message(FATAL_ERROR "brevane_test_apart: ${test} is no test of brevane_add_test, or ${entry} names no function")
  endif()
  get_property(apart GLOBAL PROPERTY BREVANE_TEST_APART_${test})
  foreach(function ${ARG_FUNCTIONS})
    if(function IN_LIST apart)
      message(FATAL_ERROR "brevane_test_apart: ${test}'s ${function} is run apart twice (${entry})")
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "BREVANE_TEST_RUN_APART=path_list_append:${function}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY BREVANE_TEST_APART_${test} ${ARG_FUNCTIONS})
  if(NOT ARG_LAUNCHER)
    get_property(ARG_LAUNCHER GLOBAL PROPERTY BREVANE_TEST_LAUNCHER_${test})
  endif()
  if(NOT ARG_TIMEOUT)
    get_test_property(${test} TIMEOUT ARG_TIMEOUT)
  endif()
  get_test_property(${test} ENVIRONMENT environment)
  add_test(NAME ${entry} COMMAND ${ARG_LAUNCHER} ${program} ${ARG_FUNCTIONS})
  set_tests_properties(${entry} PROPERTIES TIMEOUT ${ARG_TIMEOUT} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       ENVIRONMENT "${environment};${ARG_ENV}")
endfunction()
