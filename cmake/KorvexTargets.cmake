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

# korvex_layer_root(OUT [DIR])
# The include root that shows one folder of the source tree and nothing
# else: <build>/layers/<folder>/ holds a link named like the folder (for
# ui/home: ui/home -> the source's ui/home). Headers keep their spelling
# ("ui/home/home_page.h"), but a target sees only the folders of the
# targets it links, so an include against the layers fails to compile.
# DIR defaults to the folder of the calling CMakeLists.txt.
function(korvex_layer_root out)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 1)
    set(dir ${ARGV1})
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(REPLACE "/" "_" key "${rel}")
  set(root ${PROJECT_BINARY_DIR}/layers/${key})
  set(link ${root}/${rel})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${link} RESULT failed SYMBOLIC)
    if(failed)
      # A file system without symbolic links (Windows without the right to
      # make them): the layers go unchecked there, the build still works.
      message(STATUS "layers: cannot link ${rel} (${failed}); including from the source root")
      set(${out} ${PROJECT_SOURCE_DIR} PARENT_SCOPE)
      return()
    endif()
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# korvex_library(NAME SOURCES ... [LIBS ...])
# A static library that shows its users its own folder only (see
# korvex_layer_root), so headers are included as "model/game_config.h" by
# the targets that link it and by no other.
function(korvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  korvex_layer_root(root)
  target_include_directories(${name} PUBLIC ${root} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  korvex_warnings(${name})
endfunction()

# korvex_headers(NAME [LIBS ...])
# A library of headers only, shown to its users like korvex_library's.
function(korvex_headers name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  korvex_layer_root(root)
  target_include_directories(${name} INTERFACE ${root})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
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
  korvex_layer_root(root)
  target_include_directories(${name} PRIVATE ${root} ${PROJECT_BINARY_DIR}/generated)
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
