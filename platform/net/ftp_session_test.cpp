#include "platform/net/ftp_session.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/net_result.h"
#include "platform/net/testing/local_server.h"
#include "testing/test_env.h"

namespace {

using net_testing::FtpTestServer;

class FtpSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = parvel_test::MakeDir("ftp-root-" + std::to_string(++s_count));
    parvel_test::MakeDir("ftp-root-" + std::to_string(s_count) + "/pub");
    parvel_test::WriteFile(m_root + "/pub/a file#1.zip", "first archive");
  }

  net::FtpLogin Login(const FtpTestServer& server, bool passive = true) const {
    return net::FtpLogin{"127.0.0.1", "tester", "s3cret-pass", server.Port(), passive};
  }

  static std::string Fetch(net::FtpSession& session, const std::string& path, int* result) {
    std::string bytes;
    *result = session.Download(path,
                               [&](const char* data, std::size_t size) {
                                 bytes.append(data, size);
                                 return true;
                               },
                               {});
    return bytes;
  }

  std::string m_root;
  static inline int s_count = 0;
};

TEST_F(FtpSessionTest, LogsInAndKeepsTheServerFolder) {
  FtpTestServer server(m_root, "tester", "s3cret-pass");
  ASSERT_GT(server.Port(), 0) << server.StartError();
  net::FtpSession session;
  ASSERT_EQ(session.Login(Login(server)), net::kNetOk) << session.LastError();
  EXPECT_TRUE(session.LoggedIn());
  EXPECT_EQ(session.EntryPath(), "/");
  EXPECT_EQ(session.ChangeFolder("/pub"), net::kNetOk);
  EXPECT_EQ(session.ChangeFolder("/nowhere"), net::kNetRemoteRefused);
  EXPECT_EQ(session.LastReply().substr(0, 3), "550") << session.LastReply();
}

TEST_F(FtpSessionTest, RefusedLoginsAndTextsThatWouldChangeTheCommands) {
  FtpTestServer server(m_root, "tester", "s3cret-pass");
  ASSERT_GT(server.Port(), 0) << server.StartError();
  net::FtpSession session;
  net::FtpLogin wrong = Login(server);
  wrong.password = "wrong";
  EXPECT_EQ(session.Login(wrong), net::kNetLoginDenied);
  EXPECT_FALSE(session.LoggedIn());
  net::FtpLogin injected = Login(server);
  injected.user = "tester\r\nDELE pub/a file#1.zip";
  EXPECT_EQ(session.Login(injected), net::kNetBadText);
  net::FtpLogin badHost = Login(server);
  badHost.host = "evil.org/@127.0.0.1";
  EXPECT_EQ(session.Login(badHost), net::kNetBadText);
  EXPECT_EQ(session.ChangeFolder("/pub"), net::kNetNotLoggedIn);

  ASSERT_EQ(session.Login(Login(server)), net::kNetOk);
  EXPECT_EQ(session.MakeFolder("/x\r\nRMD /pub"), net::kNetBadText);
  EXPECT_EQ(session.ChangeFolder("/pub\nDELE x"), net::kNetBadText);
  EXPECT_TRUE(parvel_test::ReadFile(m_root + "/pub/a file#1.zip") == "first archive");
}

TEST_F(FtpSessionTest, UploadsListsAndDownloadsInBothModes) {
  FtpTestServer server(m_root, "tester", "s3cret-pass");
  ASSERT_GT(server.Port(), 0) << server.StartError();
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    net::FtpSession session;
    ASSERT_EQ(session.Login(Login(server, passive)), net::kNetOk) << session.LastError();
    const std::string folder = passive ? "/up passive" : "/up active";
    ASSERT_EQ(session.MakeFolder(folder), net::kNetOk) << session.LastReply();
    EXPECT_EQ(session.MakeFolder(folder + "/deeper/still"), net::kNetRemoteRefused);

    const std::string bytes = net_testing::TestPattern(300000);
    std::size_t offset = 0;
    std::uint64_t lastDone = 0;
    const int uploaded = session.Upload(
        folder + "/b%20#?.zip", bytes.size(),
        [&](char* buffer, std::size_t size) {
          const std::size_t take = std::min(size, bytes.size() - offset);
          std::copy_n(bytes.data() + offset, take, buffer);
          offset += take;
          return static_cast<std::int64_t>(take);
        },
        [&](std::uint64_t done, std::uint64_t) {
          lastDone = done;
          return true;
        });
    ASSERT_EQ(uploaded, net::kNetOk) << session.LastError();
    EXPECT_EQ(lastDone, bytes.size());
    EXPECT_EQ(parvel_test::ReadFile(m_root + folder + "/b%20#?.zip"), bytes);

    std::vector<net::RemoteEntry> entries;
    ASSERT_EQ(session.List(folder, entries), net::kNetOk);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "b%20#?.zip");
    EXPECT_EQ(entries[0].size, bytes.size());

    int result = -1;
    EXPECT_EQ(Fetch(session, folder + "/b%20#?.zip", &result), bytes);
    EXPECT_EQ(result, net::kNetOk) << session.LastError();
    EXPECT_EQ(Fetch(session, "/pub/a file#1.zip", &result), "first archive");
    Fetch(session, "/pub/none.zip", &result);
    EXPECT_EQ(result, net::kNetRemoteRefused);
  }
}

TEST_F(FtpSessionTest, StopsWhenTheProgressSaysSoAndWhenTheSinkFails) {
  parvel_test::WriteFile(m_root + "/pub/big.bin", net_testing::TestPattern(4 << 20));
  FtpTestServer server(m_root, "tester", "s3cret-pass", {.slow = true});
  ASSERT_GT(server.Port(), 0) << server.StartError();
  net::FtpSession session;
  ASSERT_EQ(session.Login(Login(server)), net::kNetOk);
  std::size_t received = 0;
  EXPECT_EQ(session.Download(
                "/pub/big.bin",
                [&](const char*, std::size_t size) {
                  received += size;
                  return true;
                },
                [&](std::uint64_t done, std::uint64_t) { return done < 100000; }),
            net::kNetCancelled);
  EXPECT_LT(received, 4u << 20);
  EXPECT_EQ(session.Download("/pub/big.bin", [](const char*, std::size_t) { return false; }, {}), net::kNetLocalFailed);
}

}  // namespace
