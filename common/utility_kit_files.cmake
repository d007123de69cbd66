# Path and file operations shared by the engine library and the wizard, batch and in-place tools.
add_library(parvel_fileops STATIC ${CMAKE_CURRENT_LIST_DIR}/utility_kit_files.cpp)
target_include_directories(parvel_fileops PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_fileops PUBLIC parvel_utility)

parvel_test(parvel_fileops_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/utility_kit_files_test.cpp
  LIBS parvel_fileops)
