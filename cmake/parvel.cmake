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
  set(env "PARVEL_SUITE_DIR=${PARVEL_SUITE_DIR};PARVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set(properties ENVIRONMENT "${env}" TIMEOUT 300)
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
