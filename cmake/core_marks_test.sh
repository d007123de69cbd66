#!/usr/bin/env bash
# The configure-time check of the core's marks, on small projects over cmake/parvel.cmake: a library that
# links no Qt needs the mark, and a marked one may not reach Qt through anything it links.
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
add_library(widgets STATIC $work/a.cpp)
target_link_libraries(widgets PUBLIC Qt6::Core)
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

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "ok: every case of the core's marks"
