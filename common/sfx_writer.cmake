# The self-extractor writer over the ZIP command runner.
add_library(parvel_sfx_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/sfx_writer.cpp)
target_link_libraries(parvel_sfx_writer PUBLIC parvel_runner parvel_utility)

parvel_test(parvel_sfx_writer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_writer_test.cpp
  LIBS parvel_sfx_writer sfx_engine)
