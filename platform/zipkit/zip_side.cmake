# The writing side of the ZIP kit: the ZIP command block, the writer, parallel compression and the
# Deflate64 encoder.
add_library(zipkit_zip STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zip_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_update.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_writer_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_split.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parallel_deflate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deflate64_encoder.cpp
)
target_include_directories(zipkit_zip PUBLIC ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(zipkit_zip PUBLIC zipkit_unzip ZLIB::ZLIB OpenSSL::Crypto Threads::Threads)

parvel_test(zipkit_zip_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/deflate64_encoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_writer_items_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_command_test.cpp
  LIBS zipkit_zip)
