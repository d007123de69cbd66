# The support every reader links (it is part of the registry library that format OBJECT libraries
# build against), the engine object and libParvelEngine.so.
target_sources(parvel_format_registry PRIVATE ${CMAKE_CURRENT_LIST_DIR}/formats/reader_support.cpp)
target_link_libraries(parvel_format_registry PUBLIC parvel_fileops)

parvel_test(parvel_reader_support_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats/reader_support_test.cpp
  LIBS parvel_format_registry)
