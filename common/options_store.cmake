# The program's option values over the registry store, with the autostart entry of the desktop.
add_library(parvel_options STATIC
  ${CMAKE_CURRENT_LIST_DIR}/options_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_store_autostart.cpp)
target_include_directories(parvel_options PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_options PUBLIC registry parvel_utility)

parvel_test(parvel_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/options_store_test.cpp
  LIBS parvel_options)
