# The recent-archives list over the registry store.
add_library(parvel_history STATIC ${CMAKE_CURRENT_LIST_DIR}/history_list.cpp)
target_include_directories(parvel_history PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_history PUBLIC registry parvel_utility)

parvel_test(parvel_history_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/history_list_test.cpp
  LIBS parvel_history)

# The history combo boxes: their stored entries, and the widgets.
add_library(parvel_history_values STATIC ${CMAKE_CURRENT_LIST_DIR}/history_values.cpp)
target_include_directories(parvel_history_values PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_history_values PUBLIC registry)

find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(parvel_history_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/history_combo_box.cpp)
target_link_libraries(parvel_history_ui PUBLIC parvel_history_values Qt6::Widgets)

parvel_test(parvel_history_combo_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/history_combo_box_test.cpp
  LIBS parvel_history_ui parvel_ui_testing)
