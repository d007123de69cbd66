# The utility kit: number, text, path and folder helpers. Plain C++ and POSIX, shared by every program,
# the engine library and the self-extractor stub.
add_library(parvel_utility STATIC
  ${CMAKE_CURRENT_LIST_DIR}/utility_kit_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utility_kit_paths.cpp)
target_include_directories(parvel_utility PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_utility PUBLIC ${CMAKE_DL_LIBS})

parvel_test(parvel_utility_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utility_kit_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utility_kit_paths_test.cpp
  LIBS parvel_utility)
