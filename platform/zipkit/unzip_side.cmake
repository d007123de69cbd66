# The reading side of the ZIP kit and the format, cipher and decoder code both sides share.
add_library(zipkit_unzip STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zip_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_crypto.cpp
)
target_include_directories(zipkit_unzip PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zipkit_unzip PUBLIC ZLIB::ZLIB OpenSSL::Crypto winbase)
