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

# The ZIP command runner: the ten entry functions over the ZIP kit, the listing and its texts.
add_library(parvel_runner STATIC
  ${PARVEL_RUNNER_DIR}/zip_command_runner.cpp
  ${PARVEL_RUNNER_DIR}/zip_listing_text.cpp)
target_link_libraries(parvel_runner PUBLIC parvel_records parvel_utility zipkit)

add_library(parvel_recording_zip_kit STATIC ${PARVEL_RUNNER_DIR}/testdata/recording_zip_kit.cpp)
target_link_libraries(parvel_recording_zip_kit PUBLIC parvel_runner)

parvel_test(parvel_runner_test
  SOURCES
    ${PARVEL_RUNNER_DIR}/zip_command_runner_test.cpp
    ${PARVEL_RUNNER_DIR}/zip_listing_text_test.cpp
  LIBS parvel_recording_zip_kit)

# The archive dispatcher: ZIP and JAR to the runner, every other type to the engine object.
add_library(parvel_dispatcher STATIC ${PARVEL_RUNNER_DIR}/archive_dispatcher.cpp)
target_link_libraries(parvel_dispatcher PUBLIC parvel_runner)

parvel_test(parvel_dispatcher_test
  SOURCES ${PARVEL_RUNNER_DIR}/archive_dispatcher_test.cpp
  LIBS parvel_dispatcher parvel_recording_zip_kit parvel_engine_loader)
target_compile_definitions(parvel_dispatcher_test PRIVATE PARVEL_FAKE_ENGINE_DIR="${PARVEL_FAKE_ENGINE_DIR}")
add_dependencies(parvel_dispatcher_test fake_engine_working)

# The self-extractor entry, apart from the others: the writer it runs is itself built on the runner.
add_library(parvel_runner_sfx STATIC ${PARVEL_RUNNER_DIR}/zip_command_runner_sfx.cpp)
target_link_libraries(parvel_runner_sfx PUBLIC parvel_runner parvel_sfx_writer)

parvel_test(parvel_runner_kit_test
  SOURCES ${PARVEL_RUNNER_DIR}/zip_command_runner_kit_test.cpp
  LIBS parvel_runner_sfx)

# The dispatcher over the real engine library of build/suite; skips itself while that is not built.
parvel_test(parvel_dispatcher_engine_test
  SOURCES ${PARVEL_RUNNER_DIR}/archive_dispatcher_engine_test.cpp
  LIBS parvel_dispatcher parvel_engine_loader)
# The engine's folder is added after this one, so its target is looked for once every folder is read.
function(parvel_runner_depend_on_engine)
  if(TARGET ParvelEngine)
    add_dependencies(parvel_dispatcher_engine_test ParvelEngine)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL parvel_runner_depend_on_engine)
