# The ZIP kit's reading benchmark: unzip_bench.py times unzip_run against Info-ZIP unzip, 7-Zip and bsdtar.
add_executable(parvel_bench_unzip_run ${CMAKE_CURRENT_LIST_DIR}/unzip_run.cpp)
target_link_libraries(parvel_bench_unzip_run PRIVATE zipkit_unzip)
