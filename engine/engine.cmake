# The support every reader links (it is part of the registry library that format OBJECT libraries
# build against), the engine object and libParvelEngine.so.
target_sources(parvel_format_registry PRIVATE ${CMAKE_CURRENT_LIST_DIR}/formats/reader_support.cpp)
target_link_libraries(parvel_format_registry PUBLIC parvel_fileops)

parvel_test(parvel_reader_support_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats/reader_support_test.cpp
  LIBS parvel_format_registry)

# The engine object and detection, kept apart from the shared library so tests can drive them whole.
add_library(parvel_engine_core OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/archive_engine_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format_dispatch.cpp)
target_link_libraries(parvel_engine_core PUBLIC parvel_format_registry)

# libParvelEngine.so exports InstantiateEngineClass and nothing else.
add_library(ParvelEngine SHARED $<TARGET_OBJECTS:parvel_engine_core>)
target_link_libraries(ParvelEngine PRIVATE parvel_engine_core ${PARVEL_ENGINE_FORMATS})
set_target_properties(ParvelEngine PROPERTIES
  OUTPUT_NAME ParvelEngine
  LIBRARY_OUTPUT_DIRECTORY ${PARVEL_SUITE_DIR}
  LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/engine_exports.map)
target_link_options(ParvelEngine PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/engine_exports.map -Wl,--no-undefined)

parvel_test(parvel_format_dispatch_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_dispatch_test.cpp
  LIBS parvel_engine_core)

parvel_test(parvel_gztar_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats/gztar/gztar_engine_test.cpp
  LIBS parvel_engine_core parvel_format_gztar)

parvel_test(parvel_engine_object_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_engine_object_test.cpp
  LIBS parvel_engine_core ${CMAKE_DL_LIBS})
add_dependencies(parvel_engine_object_test ParvelEngine)

parvel_fuzz(tar_extract_fuzz
  SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tar_extract_fuzz.cpp
  LIBS parvel_engine_core parvel_format_gztar)
