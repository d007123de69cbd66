# The engine loader, the ZIP command runner and the archive dispatcher.
set(PARVEL_RUNNER_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(parvel_engine_loader STATIC ${PARVEL_RUNNER_DIR}/engine_loader.cpp)
target_link_libraries(parvel_engine_loader PUBLIC parvel_records parvel_utility ${CMAKE_DL_LIBS})

# Stand-in engine libraries for the loader's tests, each a libParvelEngine.so in a folder of its own.
set(PARVEL_FAKE_ENGINE_DIR ${CMAKE_CURRENT_BINARY_DIR}/fake_engine)
set(fake_engine_variants working no_export no_object no_interface)
set(fake_engine_targets)
foreach(variant IN LISTS fake_engine_variants)
  list(FIND fake_engine_variants ${variant} code)
  add_library(fake_engine_${variant} MODULE ${PARVEL_RUNNER_DIR}/testdata/fake_engine.cpp)
  target_compile_definitions(fake_engine_${variant} PRIVATE FAKE_ENGINE_VARIANT=${code})
  target_link_libraries(fake_engine_${variant} PRIVATE parvel_records)
  set_target_properties(fake_engine_${variant} PROPERTIES OUTPUT_NAME ParvelEngine
    LIBRARY_OUTPUT_DIRECTORY ${PARVEL_FAKE_ENGINE_DIR}/${variant})
  list(APPEND fake_engine_targets fake_engine_${variant})
endforeach()

parvel_test(parvel_engine_loader_test
  SOURCES ${PARVEL_RUNNER_DIR}/engine_loader_test.cpp
  LIBS parvel_engine_loader)
target_compile_definitions(parvel_engine_loader_test PRIVATE
  PARVEL_FAKE_ENGINE_DIR="${PARVEL_FAKE_ENGINE_DIR}")
add_dependencies(parvel_engine_loader_test ${fake_engine_targets})
