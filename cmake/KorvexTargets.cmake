# Helpers shared by every subsystem's CMakeLists.txt.
include(GoogleTest)

# Warnings for the project's own code: on, clean and fatal.
function(korvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(WIN32)
    # mingw's GCC 12 sees uninitialised values inside std::optional that
    # the Linux GCC does not: shown, but not fatal.
    target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# korvex_library(NAME SOURCES ... [LIBS ...])
# A static library whose public include root is the project root, so
# headers are included as "model/game_config.h".
function(korvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  korvex_warnings(${name})
endfunction()

# korvex_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [ENV ...])
# One GoogleTest executable, its cases registered with ctest one by one.
# Label e2e: an end-to-end test on an X server (ui/testing/x_session_test_support.h).
function(korvex_test name)
  # The fuzz build runs only the fuzz targets' tests.
  if(KORVEX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  korvex_warnings(${name})
  set(props "")
  # End-to-end tests drive an X server of their own (ui/testing's support).
  # They take seconds where the others take milliseconds: a parallel run
  # starts them first, so the slowest one does not start last.
  if("e2e" IN_LIST ARG_LABELS)
    target_link_libraries(${name} PRIVATE korvex_x_session_testing)
    list(APPEND props COST 1000)
  endif()
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENV)
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 PROPERTIES ${props})
endfunction()
