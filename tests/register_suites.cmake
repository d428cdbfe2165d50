# Writes the CTest file of one test executable: one CTest test per GoogleTest suite,
# running that suite's cases in one process. A process per case would spend most of a
# sanitizer run starting processes (a tenth of a second each under ASan, for cases that
# mostly take less).
#   cmake -D TEST_EXE=path -D OUT=file -P register_suites.cmake
# Suites whose cases are all disabled are left out, as GoogleTest leaves them out.
execute_process(COMMAND "${TEST_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# The environment of every test: SDL's dummy drivers, so no window or sound device opens.
set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;SDL_FRAMEBUFFER_ACCELERATION=0")
set(script "")
set(suite "")
set(enabled FALSE)
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# A trailing empty entry closes the last suite.
list(APPEND lines "")
foreach(line IN LISTS lines)
  # "Suite." starts a suite (a "  # TypeParam = ..." note may follow); "  Case" is a case.
  if(line MATCHES "^  ([^ ]+)")
    set(case "${CMAKE_MATCH_1}")
    if(NOT case MATCHES "^DISABLED_")
      set(enabled TRUE)
    endif()
    continue()
  endif()
  if(NOT suite STREQUAL "" AND enabled)
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${env}]==])\n")
  endif()
  set(suite "")
  set(enabled FALSE)
  if(line MATCHES "^([^ ]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
