# Records, archive types, the operation callback and the ZIP result texts: shared by every module,
# the engine library included.
add_library(parvel_records STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zip_result_text.cpp)
target_include_directories(parvel_records PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_records PUBLIC winbase)

parvel_test(parvel_records_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_result_text_test.cpp
  LIBS parvel_records)
