#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/net/curl_request.h"

namespace {

bool CurlLoaded() { return ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

// A program that links the connection classes starts without libcurl and its libraries; the first
// request loads it, and the request works.
TEST(CurlLibrary, IsLoadedByTheFirstRequestOnly) {
  // Only a process of its own shows what the start loads (ctest runs each test alone).
  if (CurlLoaded()) GTEST_SKIP() << "an earlier test of this process made a request";
  net::CurlRequest request;
  EXPECT_TRUE(CurlLoaded());
  ASSERT_NE(request.Handle(), nullptr);
  request.Begin("file:///nonexistent-parvel-test-path");
  const int code = request.Perform();
  EXPECT_NE(code, 0);
  EXPECT_FALSE(request.ErrorText(code).empty());
}

}  // namespace
