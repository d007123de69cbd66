# The ZIP side's creation benchmark: zip_bench.py times zip_create against Info-ZIP, 7-Zip and bsdtar.
add_executable(parvel_bench_zip_create ${CMAKE_CURRENT_LIST_DIR}/zip_create.cpp)
target_link_libraries(parvel_bench_zip_create PRIVATE zipkit_zip)
