# The runner's listing benchmark: runner_bench.py times runner_list against `unzip -l`.
add_executable(parvel_bench_runner_list ${CMAKE_CURRENT_LIST_DIR}/runner_list.cpp)
target_link_libraries(parvel_bench_runner_list PRIVATE parvel_runner)
