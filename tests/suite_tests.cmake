# Run after a test program is built when its tests run a suite per process (tests/CMakeLists.txt,
# ZOLT_TEST_PROCESSES=suite): lists the program's test suites and writes OUT, a CTest file with
# one test per suite (named after the suite, run with --gtest_filter=SUITE.*), or with one test
# for the whole program (named after it) when WHOLE is true. Every test is labelled LABEL.
#
#   cmake -D PROGRAM=... -D OUT=... -D LABEL=... -D WHOLE=ON|OFF -P suite_tests.cmake
foreach(var PROGRAM OUT LABEL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "suite_tests.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(program_name "${PROGRAM}" NAME)
get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
set(properties "LABELS [==[${LABEL}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen WORKING_DIRECTORY [==[${program_dir}]==]")

if(WHOLE)
  set(suites "")
  set(content "add_test([==[${program_name}]==] [==[${PROGRAM}]==])\n")
  string(APPEND content "set_tests_properties([==[${program_name}]==] PROPERTIES ${properties})\n")
else()
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${program_dir}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program_name} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
  endif()
  # Suite lines start in the first column and end with a point (a typed or parameterised suite
  # may carry a comment after it); the test cases below them are indented.
  string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" suite_lines "${listing}")
  set(content "")
  set(count 0)
  foreach(line IN LISTS suite_lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(NOT line MATCHES "^([A-Za-z0-9_/]+)\\.$")
      message(FATAL_ERROR "${program_name} --gtest_list_tests: not a suite line: '${line}'")
    endif()
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND content "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${program_name} lists no test suite:\n${listing}")
  endif()
endif()
file(WRITE "${OUT}" "${content}")
