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

# The core is every target built without Qt; ./dev sanitize builds it alone and runs its tests under the
# sanitizers. A label names a set of targets and their tests: the target parvel_<label> builds the set,
# `ctest -L <label>` runs its tests. Every core target carries the label "core" (parvel_core, or CORE of
# parvel_test); parvel_check_core_marks, called once every folder is in, refuses a library or test that
# links no Qt but lacks the mark, and one with the mark that does link Qt.

# parvel_label(<label> TARGETS ... [TESTS ...]): puts targets into the label's set and gives the label to
# tests made by add_test.
function(parvel_label label)
  cmake_parse_arguments(L "" "" "TARGETS;TESTS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PARVEL_LABELS ${label})
  set_property(GLOBAL APPEND PROPERTY PARVEL_LABEL_TARGETS_${label} ${L_TARGETS})
  if(L_TESTS)
    set_property(TEST ${L_TESTS} APPEND PROPERTY LABELS ${label})
  endif()
endfunction()

# parvel_core(<target>... [TESTS <test>...]): marks targets of the core, and labels its tests made by
# add_test.
function(parvel_core)
  cmake_parse_arguments(C "" "" "TESTS" ${ARGN})
  set_property(TARGET ${C_UNPARSED_ARGUMENTS} PROPERTY PARVEL_CORE TRUE)
  parvel_label(core TARGETS ${C_UNPARSED_ARGUMENTS} TESTS ${C_TESTS})
endfunction()

# Above the core, the texts, the dialogs' decisions and the archive window's controller and jobs link Qt
# Core at most, so that their tests run under the sanitizers with the core's: they carry the label
# "qt_core" (parvel_qt_core, or QT_CORE of parvel_test), and parvel_check_core_marks refuses one that
# reaches Qt Gui or Widgets through anything it links.

# parvel_qt_core(<target>... [TESTS <test>...]): marks targets that link Qt Core at most, and labels their
# tests made by add_test.
function(parvel_qt_core)
  cmake_parse_arguments(C "" "" "TESTS" ${ARGN})
  set_property(TARGET ${C_UNPARSED_ARGUMENTS} PROPERTY PARVEL_QT_CORE TRUE)
  parvel_label(qt_core TARGETS ${C_UNPARSED_ARGUMENTS} TESTS ${C_TESTS})
endfunction()

# parvel_test(<name> SOURCES ... [LIBS ...] [QT | CORE | QT_CORE] [LABELS ...])
# A GoogleTest executable; every test case runs as its own process with a private HOME, XDG folders,
# TMPDIR and PARVEL_CONFIG_DIR (see testing/test_main.cpp). QT runs it under the offscreen platform;
# CORE marks a test of the core, QT_CORE one that links Qt Core at most.
function(parvel_test name)
  cmake_parse_arguments(T "QT;CORE;QT_CORE" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(T_QT AND (T_CORE OR T_QT_CORE))
    message(FATAL_ERROR "${name}: a widget test is no test of the core nor of Qt Core alone")
  endif()
  if(T_CORE AND T_QT_CORE)
    message(FATAL_ERROR "${name}: a test of the core links no Qt at all")
  endif()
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
  set_property(TARGET ${name} PROPERTY PARVEL_TEST TRUE)
  if(T_CORE)
    set_property(TARGET ${name} PROPERTY PARVEL_CORE TRUE)
    list(APPEND T_LABELS core)
  endif()
  if(T_QT_CORE)
    set_property(TARGET ${name} PROPERTY PARVEL_QT_CORE TRUE)
    list(APPEND T_LABELS qt_core)
  endif()
  foreach(label IN LISTS T_LABELS)
    parvel_label(${label} TARGETS ${name})
  endforeach()
  if(T_LABELS)
    string(REPLACE ";" "," labels_text "${T_LABELS}")
    set_property(GLOBAL APPEND PROPERTY PARVEL_TEST_LABEL_ROWS "${name}\t${labels_text}")
  endif()
  gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
  # Discovery would keep only the first of several labels given among the properties, so the labels go
  # on in a file of their own, read after the discovered tests (${name}_TESTS) are known.
  if(T_LABELS)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file} "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()

# parvel_write_test_labels(): the labels each parvel_test was given, one program a line (the labels
# parted by commas), for cmake/test_labels_test.sh to compare with what discovery made of them.
function(parvel_write_test_labels)
  get_property(rows GLOBAL PROPERTY PARVEL_TEST_LABEL_ROWS)
  list(JOIN rows "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/parvel_test_labels.txt "${text}\n")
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

# parvel_link_road(<target> <pattern> <result>): the road from the target to the first link whose name
# matches the pattern, through what it links (imported targets included), as a list; empty when none does.
function(parvel_link_road target pattern result)
  set(pending ${target})
  set(seen)
  set(road)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(type ${item} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      list(APPEND links ${direct})
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    list(APPEND links ${interface})
    foreach(link IN LISTS links)
      # A static library's private links travel as $<LINK_ONLY:...>; ::@ marks where a link was made.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^::@" OR link IN_LIST seen)
        continue()
      endif()
      if(link MATCHES "${pattern}")
        set(from_${link} ${item})
        set(road ${link})
        break()
      elseif(TARGET ${link} AND NOT DEFINED from_${link})
        set(from_${link} ${item})
        list(APPEND pending ${link})
      endif()
    endforeach()
    if(road)
      break()
    endif()
  endwhile()
  if(road)
    list(GET road 0 step)
    while(NOT step STREQUAL target)
      set(step ${from_${step}})
      list(PREPEND road ${step})
    endwhile()
  endif()
  set(${result} ${road} PARENT_SCOPE)
endfunction()

# parvel_links_qt(<target> <result>): whether the target links Qt, directly or through what it links.
function(parvel_links_qt target result)
  parvel_link_road(${target} "^Qt6?::" road)
  if(road)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# parvel_targets_under(<folder> <result>): the targets defined in a folder and every folder below it.
function(parvel_targets_under folder result)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    parvel_targets_under(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# parvel_check_core_marks(): every library and test links Qt or is marked as the core, never both; one that
# links Qt but no Qt Gui or Widgets is marked as linking Qt Core at most, and one so marked reaches neither;
# then one build target per label.
function(parvel_check_core_marks)
  parvel_targets_under(${PROJECT_SOURCE_DIR} targets)
  set(unmarked)
  set(misplaced)
  set(unmarked_qt_core)
  set(widget_roads)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(is_test ${target} PARVEL_TEST)
    get_target_property(is_core ${target} PARVEL_CORE)
    get_target_property(is_qt_core ${target} PARVEL_QT_CORE)
    if(NOT type MATCHES "_LIBRARY$" AND NOT is_test AND NOT is_core AND NOT is_qt_core)
      continue()
    endif()
    parvel_links_qt(${target} links_qt)
    if(links_qt AND is_core)
      list(APPEND misplaced ${target})
    elseif(NOT links_qt AND NOT is_core)
      list(APPEND unmarked ${target})
    elseif(links_qt)
      parvel_link_road(${target} "^Qt6?::(Gui|Widgets)$" road)
      if(road AND is_qt_core)
        list(JOIN road " -> " road)
        list(APPEND widget_roads "${road}")
      elseif(NOT road AND NOT is_qt_core)
        list(APPEND unmarked_qt_core ${target})
      endif()
    endif()
  endforeach()
  if(unmarked)
    list(JOIN unmarked " " names)
    message(FATAL_ERROR "These link no Qt: mark them with parvel_core (CORE for a parvel_test): ${names}")
  endif()
  if(misplaced)
    list(JOIN misplaced " " names)
    message(FATAL_ERROR "These are marked as the core but link Qt: ${names}")
  endif()
  if(unmarked_qt_core)
    list(JOIN unmarked_qt_core " " names)
    message(FATAL_ERROR "These link Qt Core at most: mark them with parvel_qt_core (QT_CORE for a parvel_test): "
      "${names}")
  endif()
  if(widget_roads)
    list(JOIN widget_roads "; " roads)
    message(FATAL_ERROR "These are marked as linking Qt Core at most (parvel_qt_core, QT_CORE of a parvel_test) "
      "but reach Qt Gui or Widgets: ${roads}")
  endif()

  get_property(labels GLOBAL PROPERTY PARVEL_LABELS)
  list(REMOVE_DUPLICATES labels)
  foreach(label IN LISTS labels)
    get_property(members GLOBAL PROPERTY PARVEL_LABEL_TARGETS_${label})
    add_custom_target(parvel_${label})
    if(members)
      add_dependencies(parvel_${label} ${members})
    endif()
  endforeach()
endfunction()
