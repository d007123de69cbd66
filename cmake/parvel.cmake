# Helpers shared by every folder's CMakeLists.txt.

# Precompiled headers. Parsing GoogleTest's and Qt's headers is most of what a test or a dialog costs to
# compile, so three targets precompile them once and the others reuse theirs: the test entry
# (GoogleTest), the widget-test support (GoogleTest and Qt) and the platform's UI library (Qt).
set(PARVEL_PCH_STD <algorithm> <filesystem> <functional> <map> <memory> <string> <vector>)
set(PARVEL_PCH_GTEST ${PARVEL_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)
set(PARVEL_PCH_QT ${PARVEL_PCH_STD}
  <QAbstractButton> <QApplication> <QColor> <QComboBox> <QDialog> <QFont> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPalette> <QPixmap> <QPushButton>
  <QString> <QStyle> <QTimer> <QVBoxLayout> <QWidget>)

# parvel_precompiled(<target> HEADERS ...) precompiles the headers for the target;
# parvel_precompiled(<target> FROM <host>) reuses the host's. GCC 12 loses the system-header mark of
# inlined standard-library code read from a precompiled header and then takes std::string's own copies
# for overflows, so those two warnings are off where a precompiled header is used.
function(parvel_precompiled target)
  cmake_parse_arguments(P "" "FROM" "HEADERS" ${ARGN})
  if(P_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${P_HEADERS})
  endif()
  target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
endfunction()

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
  # Compiled as position-independent code as the libraries are (not as executables), so that the
  # precompiled headers of the test entry fit.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE -fPIC)
  if(T_QT)
    parvel_precompiled(${name} FROM parvel_ui_testing)
  else()
    parvel_precompiled(${name} FROM parvel_test_main)
  endif()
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
