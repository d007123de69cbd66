#include "platform/net/http_fetch.h"

#include <gtest/gtest.h>

#include "platform/net/net_result.h"
#include "platform/net/testing/local_server.h"

namespace {

struct Outcome {
  int result = -1;
  std::string body;
  bool opened = false;
  std::uint64_t total = 0;
};

Outcome Fetch(const std::string& url, bool accept = true, std::uint64_t stopAfter = 0) {
  Outcome outcome;
  net::HttpFetch fetch;
  net::HttpFetch::Hooks hooks;
  hooks.opened = [&](std::uint64_t total) {
    outcome.opened = true;
    outcome.total = total;
    return accept;
  };
  hooks.sink = [&](const char* data, std::size_t size) {
    outcome.body.append(data, size);
    return true;
  };
  hooks.progress = [&](std::uint64_t done, std::uint64_t) { return stopAfter == 0 || done < stopAfter; };
  outcome.result = fetch.Get(url, hooks);
  return outcome;
}

TEST(HttpFetch, RepliesOfTheServerAndHowEachEnds) {
  net_testing::HttpTestServer server;
  ASSERT_GT(server.Port(), 0) << server.StartError();
  const std::string pattern = net_testing::TestPattern(200000);
  const struct {
    const char* path;
    int result;
    bool opened;
    std::uint64_t total;
    bool wholeBody;
  } cases[] = {
      {"/file/a.zip?size=200000", net::kNetOk, true, 200000, true},
      {"/chunked/a.zip?size=200000", net::kNetOk, true, 0, true},
      {"/redirect/a.zip?size=200000", net::kNetOk, true, 200000, true},
      {"/file/empty.zip?size=0", net::kNetOk, true, 0, false},
      {"/missing", net::kNetHttpStatus, false, 0, false},
      // A final 3xx is no file: a choice of several, or a redirection without a place to go.
      {"/status/300", net::kNetHttpStatus, false, 0, false},
      {"/status/302", net::kNetHttpStatus, false, 0, false},
      {"/status/307", net::kNetHttpStatus, false, 0, false},
      {"/early/a.zip?size=200000", net::kNetTransferBroken, true, 200000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome outcome = Fetch(server.Url(c.path));
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.opened, c.opened);
    EXPECT_EQ(outcome.total, c.total);
    if (c.wholeBody) {
      EXPECT_TRUE(outcome.body == pattern);
    }
    if (c.result == net::kNetHttpStatus) {
      EXPECT_TRUE(outcome.body.empty());
    }
  }
}

TEST(HttpFetch, DeclinedCancelledAndUnreachable) {
  net_testing::HttpTestServer server;
  ASSERT_GT(server.Port(), 0) << server.StartError();
  const Outcome declined = Fetch(server.Url("/file/a.zip?size=5000"), false);
  EXPECT_EQ(declined.result, net::kNetDeclined);
  EXPECT_TRUE(declined.body.empty());
  const Outcome cancelled = Fetch(server.Url("/slow/a.zip?size=2000000"), true, 20000);
  EXPECT_EQ(cancelled.result, net::kNetCancelled);
  EXPECT_LT(cancelled.body.size(), 2000000u);
  // A port nobody listens on: the server of this test is gone once it is destroyed.
  int closedPort = 0;
  {
    net_testing::HttpTestServer gone;
    closedPort = gone.Port();
  }
  EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(closedPort) + "/file/a.zip").result, net::kNetConnectFailed);
  net::HttpFetch fetch;
  EXPECT_EQ(fetch.Get("ftp://127.0.0.1/a.zip", {}), net::kNetFailed);
}

}  // namespace
