#!/usr/bin/env bash
# The configure-time check of the core's marks, on small projects over cmake/parvel.cmake: a library that
# links no Qt needs the mark, and a marked one may not reach Qt through anything it links; one that links Qt
# but neither Qt Gui nor Widgets needs the mark of Qt Core, and one so marked may reach neither.
set -euo pipefail
source=${1:?usage: core_marks_test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/a.cpp"
failures=0

# configure NAME EXPECTED-OUTCOME EXPECTED-TEXT TARGETS: EXPECTED-TEXT is grepped from the output.
configure() {
  local name=$1 expected=$2 text=$3 targets=$4
  mkdir -p "$work/$name"
  cat > "$work/$name/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.25)
project(marks LANGUAGES CXX)
include($source/cmake/parvel.cmake)
add_library(Qt6::Core INTERFACE IMPORTED)
add_library(Qt6::Gui INTERFACE IMPORTED)
target_link_libraries(Qt6::Gui INTERFACE Qt6::Core)
add_library(Qt6::Widgets INTERFACE IMPORTED)
target_link_libraries(Qt6::Widgets INTERFACE Qt6::Gui)
add_library(Qt6::Svg INTERFACE IMPORTED)
target_link_libraries(Qt6::Svg INTERFACE Qt6::Gui)
add_library(widgets STATIC $work/a.cpp)
target_link_libraries(widgets PUBLIC Qt6::Widgets)
$targets
parvel_check_core_marks()
PROJECT
  local outcome=ok
  cmake -S "$work/$name" -B "$work/$name/build" -G Ninja > "$work/$name.log" 2>&1 || outcome=refused
  if [ "$outcome" != "$expected" ] || ! tr -s '\n ' ' ' < "$work/$name.log" | grep -q -- "$text"; then
    echo "FAIL: $name: $outcome, expected $expected with \"$text\"" >&2
    cat "$work/$name.log" >&2
    failures=$((failures + 1))
  fi
}

configure marked ok "Generating done" "
add_library(codec STATIC $work/a.cpp)
parvel_core(codec)"
configure unmarked refused "mark them with parvel_core (CORE for a parvel_test): codec" "
add_library(codec STATIC $work/a.cpp)"
configure unmarked_test refused "mark them .*: codec_test" "
add_executable(codec_test $work/a.cpp)
set_property(TARGET codec_test PROPERTY PARVEL_TEST TRUE)"
configure direct_qt refused "marked as the core but link Qt: codec" "
add_library(codec STATIC $work/a.cpp)
target_link_libraries(codec PUBLIC Qt6::Core)
parvel_core(codec)"
configure qt_below refused "marked as the core but link Qt: reader codec" "
add_library(reader STATIC $work/a.cpp)
target_link_libraries(reader PRIVATE widgets)
add_library(codec SHARED $work/a.cpp)
target_link_libraries(codec PRIVATE reader)
parvel_core(reader codec)"
configure qt_core ok "Generating done" "
add_library(texts STATIC $work/a.cpp)
target_link_libraries(texts PUBLIC Qt6::Core)
add_executable(texts_test $work/a.cpp)
target_link_libraries(texts_test PRIVATE texts)
set_property(TARGET texts_test PROPERTY PARVEL_TEST TRUE)
parvel_qt_core(texts texts_test)"
configure qt_core_gui refused "reach Qt Gui or Widgets: texts -> Qt6::Gui" "
add_library(texts STATIC $work/a.cpp)
target_link_libraries(texts PRIVATE Qt6::Gui)
parvel_qt_core(texts)"
configure qt_core_widgets_below refused "reach Qt Gui or Widgets: rules -> dialogs -> Qt6::Widgets; rules_test -> rules -> dialogs -> Qt6::Widgets" "
add_library(dialogs STATIC $work/a.cpp)
target_link_libraries(dialogs PUBLIC Qt6::Widgets)
add_library(rules STATIC $work/a.cpp)
target_link_libraries(rules PRIVATE dialogs)
add_executable(rules_test $work/a.cpp)
target_link_libraries(rules_test PRIVATE rules)
set_property(TARGET rules_test PROPERTY PARVEL_TEST TRUE)
parvel_qt_core(rules rules_test)"
configure qt_core_gui_through_qt refused "reach Qt Gui or Widgets: texts -> Qt6::Svg -> Qt6::Gui" "
add_library(texts STATIC $work/a.cpp)
target_link_libraries(texts PUBLIC Qt6::Svg)
parvel_qt_core(texts)"
configure qt_core_unmarked refused "mark them with parvel_qt_core (QT_CORE for a parvel_test): texts texts_test" "
add_library(texts STATIC $work/a.cpp)
target_link_libraries(texts PUBLIC Qt6::Core)
add_executable(texts_test $work/a.cpp)
target_link_libraries(texts_test PRIVATE texts)
set_property(TARGET texts_test PROPERTY PARVEL_TEST TRUE)"
configure qt_core_without_qt refused "mark them with parvel_core .*: texts" "
add_library(texts STATIC $work/a.cpp)
parvel_qt_core(texts)"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "ok: every case of the core's marks"
