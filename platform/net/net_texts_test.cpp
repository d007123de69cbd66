#include "platform/net/net_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(NetTexts, HostTextsThatCouldRedirectTheRequestAreRefused) {
  const struct {
    const char* host;
    bool valid;
  } cases[] = {
      {"ftp.example.org", true}, {"127.0.0.1", true},  {"[::1]", true},
      {"my_host-2", true},       {"", false},          {"user@evil.org", false},
      {"evil.org/path", false},  {"host:2121", false}, {"a b", false},
      {"host\r\nUSER x", false}, {"[::1", false},      {"-x", false},
      {"host?q", false},         {"host#f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(net::IsValidHostText(c.host), c.valid) << c.host;
}

TEST(NetTexts, LineBreaksAndNulAreNoCommandText) {
  EXPECT_TRUE(net::IsSafeCommandText("pub/what?.zip"));
  EXPECT_FALSE(net::IsSafeCommandText("x\r\nDELE y"));
  EXPECT_FALSE(net::IsSafeCommandText("x\nDELE y"));
  EXPECT_FALSE(net::IsSafeCommandText(std::string("x\0y", 3)));
}

TEST(NetTexts, UserInfoLeavesTheUrl) {
  const struct {
    const char* url;
    const char* kept;
  } cases[] = {
      {"http://user:secret@host/a.zip", "http://host/a.zip"},
      {"https://me@host:8080/x?y=1", "https://host:8080/x?y=1"},
      {"http://host/a@b.zip", "http://host/a@b.zip"},
      {"http://a:b@c@host/", "http://host/"},
      {"host/file.zip", "host/file.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(net::UrlWithoutUserInfo(c.url), c.kept) << c.url;
}

TEST(NetTexts, FileNameComesFromThePathOnly) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://host/pub/a.zip", "a.zip"},
      {"http://host/get.php?id=3", "get.php"},
      {"http://host/dir/", ""},
      {"http://host", ""},
      {"http://host/my%20file.zip#top", "my file.zip"},
      {"http://host/..", ""},
      {"http://host/a%2F..%2Fb", ""},
      {"http://host/100%", "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(net::UrlFileName(c.url), c.name) << c.url;
}

}  // namespace
