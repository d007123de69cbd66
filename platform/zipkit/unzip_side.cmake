# The reading side of the ZIP kit and the format, cipher and decoder code both sides share.
add_library(zipkit_unzip STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zip_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_crypto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unzip_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inflate64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unshrink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unreduce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unzip_member.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unzip_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unzip_filespec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unzip_extract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unzip_command.cpp
)
target_include_directories(zipkit_unzip PUBLIC ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(zipkit_unzip PUBLIC ZLIB::ZLIB OpenSSL::Crypto winbase Threads::Threads)

parvel_test(zipkit_unzip_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/unzip_command_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unzip_test_support.cpp
  LIBS zipkit_unzip)

parvel_test(zipkit_unzip_parts_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/unzip_filespec_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unzip_decoders_test.cpp
  LIBS zipkit_unzip)

foreach(target unzip_directory_fuzz unzip_inflate64_fuzz unzip_old_methods_fuzz)
  parvel_fuzz(${target} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${target}.cpp LIBS zipkit_unzip)
endforeach()
