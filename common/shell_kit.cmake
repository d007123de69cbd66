# The utility kit's shell, mail and help operations over platform/shell.
add_library(parvel_utility_shell STATIC ${CMAKE_CURRENT_LIST_DIR}/utility_kit_shell.cpp)
target_include_directories(parvel_utility_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_utility_shell PUBLIC shell registry parvel_utility winbase)

parvel_test(parvel_utility_shell_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/utility_kit_shell_test.cpp
  LIBS parvel_utility_shell shell_testing)

# The GUI side: message boxes, the help launcher, the folder picker, grey icons.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(parvel_utility_shell_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/utility_kit_shell_ui.cpp)
target_link_libraries(parvel_utility_shell_ui PUBLIC parvel_utility_shell parvel_ui_toolkit Qt6::Widgets)

parvel_test(parvel_utility_shell_ui_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/utility_kit_shell_ui_test.cpp
  LIBS parvel_utility_shell_ui shell_testing parvel_ui_testing)
