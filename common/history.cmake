# The recent-archives list over the registry store.
add_library(parvel_history STATIC ${CMAKE_CURRENT_LIST_DIR}/history_list.cpp)
target_include_directories(parvel_history PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_history PUBLIC registry parvel_utility)

parvel_test(parvel_history_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/history_list_test.cpp
  LIBS parvel_history)
