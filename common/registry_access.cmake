# Direct registry access over the per-user registry store, and the list of temporary items deleted at exit.
add_library(parvel_registry_access STATIC
  ${CMAKE_CURRENT_LIST_DIR}/registry_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_deletion_list.cpp)
target_include_directories(parvel_registry_access PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parvel_registry_access PUBLIC registry parvel_utility)

parvel_test(parvel_registry_access_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/registry_access_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pending_deletion_list_test.cpp
  LIBS parvel_registry_access)
