# Helpers shared by every folder's CMakeLists.txt.

# parvel_program(<target>): a program of the suite, laid out in build/suite.
function(parvel_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PARVEL_SUITE_DIR})
endfunction()

# parvel_test(<name> SOURCES ... [LIBS ...] [QT] [LABELS ...])
# A GoogleTest executable; every test case runs as its own process with a private HOME, XDG folders,
# TMPDIR and PARVEL_CONFIG_DIR (see testing/test_main.cpp). QT runs it under the offscreen platform.
function(parvel_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} parvel_test_main GTest::gtest GTest::gmock)
  # The suite and source folders are built into the test entry; only the Qt platform travels in the
  # environment (a list of several variables does not survive test discovery).
  set(properties TIMEOUT 300)
  if(T_QT)
    list(APPEND properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()

# parvel_fuzz(<target> SOURCES ... [LIBS ...]): a libFuzzer target, built only with -DPARVEL_FUZZ=ON
# (./dev fuzz <target> [seconds]); the executable lands in build-fuzz/fuzz/.
function(parvel_fuzz target)
  if(NOT PARVEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${F_SOURCES})
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
