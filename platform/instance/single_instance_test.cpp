#include "platform/instance/single_instance.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <signal.h>

#include <memory>

namespace {

using parvel_instance::DecodeRequest;
using parvel_instance::EncodeRequest;
using parvel_instance::Request;

constexpr const char* kName = "{4051541B-241F-454c-8ACE-434D7A21D031}";

QByteArray Raw(char kind, quint32 length, const QByteArray& body) {
  QByteArray bytes(1, kind);
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((length >> shift) & 0xFF));
  return bytes + body;
}

TEST(InstanceRequest, EncodedRequestsComeBackWhole) {
  const Request requests[] = {
      {Request::kBringToFront, {}},
      {Request::kOpenPath, "/home/user/a.zip"},
      {Request::kOpenPath, "/tmp/" + QString(600, QChar(0x00E9)) + " \"1\".zip"},
      {Request::kZipPath, "/home/user/notes"},
  };
  for (const Request& request : requests) {
    const QByteArray bytes = EncodeRequest(request);
    bool bad = true;
    EXPECT_EQ(DecodeRequest(bytes, &bad), request) << request.path.toStdString();
    EXPECT_FALSE(bad);
    // Arriving in pieces: nothing until the last byte is there.
    EXPECT_FALSE(DecodeRequest(bytes.left(bytes.size() - 1), &bad).has_value());
    EXPECT_FALSE(bad);
  }
}

TEST(InstanceRequest, AnythingButOpenOrFrontIsRefused) {
  const struct {
    const char* label;
    QByteArray bytes;
  } cases[] = {
      {"unknown kind", Raw('P', 0, {})},
      {"relative path", Raw('O', 5, "a.zip")},
      {"empty path", Raw('O', 0, {})},
      {"relative path to zip", Raw('Z', 5, "notes")},
      {"front with a path", Raw('F', 3, "/ab")},
      {"absurd length", Raw('O', 0x7FFFFFFF, "/x")},
      {"embedded zero", Raw('O', 4, QByteArray("/a\0b", 4))},
  };
  for (const auto& c : cases) {
    bool bad = false;
    EXPECT_FALSE(DecodeRequest(c.bytes, &bad).has_value()) << c.label;
    EXPECT_TRUE(bad) << c.label;
  }
}

// One probe process; the first line it prints tells which side it took.
std::unique_ptr<QProcess> StartProbe(const QStringList& arguments) {
  auto probe = std::make_unique<QProcess>();
  probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  probe->start(PARVEL_INSTANCE_PROBE, QStringList{kName} + arguments);
  EXPECT_TRUE(probe->waitForStarted(5000));
  return probe;
}

QString ReadLine(QProcess& probe) {
  while (!probe.canReadLine())
    if (!probe.waitForReadyRead(10000)) return QString();
  return QString::fromLocal8Bit(probe.readLine()).trimmed();
}

QString RunSecond(const QStringList& arguments) {
  std::unique_ptr<QProcess> second = StartProbe(arguments);
  EXPECT_TRUE(second->waitForFinished(10000));
  return QString::fromLocal8Bit(second->readAllStandardOutput()).trimmed();
}

TEST(SingleInstance, LaterStartsHandTheirRequestsToTheFirst) {
  std::unique_ptr<QProcess> first = StartProbe({});
  ASSERT_EQ(ReadLine(*first), "first");
  const QString longPath = "/data/" + QString(400, 'n') + "/archive with blanks.zip";
  EXPECT_EQ(RunSecond({longPath}), "forwarded");
  EXPECT_EQ(RunSecond({}), "forwarded");
  // The same path again is delivered again: the receiver decides what that means.
  EXPECT_EQ(RunSecond({longPath}), "forwarded");
  EXPECT_EQ(ReadLine(*first), "open " + longPath);
  EXPECT_EQ(ReadLine(*first), "front");
  EXPECT_EQ(ReadLine(*first), "open " + longPath);
  EXPECT_TRUE(first->waitForFinished(10000));
}

TEST(SingleInstance, ProgramThatDiedLeavesNothingInTheWay) {
  std::unique_ptr<QProcess> crashed = StartProbe({});
  ASSERT_EQ(ReadLine(*crashed), "first");
  ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
  crashed->waitForFinished(5000);
  parvel_instance::SingleInstance names(kName);
  ASSERT_TRUE(QFileInfo::exists(names.LockPath()));
  ASSERT_TRUE(QFileInfo::exists(names.SocketPath()));

  std::unique_ptr<QProcess> next = StartProbe({});
  ASSERT_EQ(ReadLine(*next), "first");
  EXPECT_EQ(RunSecond({"/after/crash.zip"}), "forwarded");
  EXPECT_EQ(ReadLine(*next), "open /after/crash.zip");
  next->kill();
  next->waitForFinished(5000);
}

TEST(SingleInstance, GarbageOnTheSocketIsDroppedAndServiceGoesOn) {
  std::unique_ptr<QProcess> first = StartProbe({});
  ASSERT_EQ(ReadLine(*first), "first");
  parvel_instance::SingleInstance names(kName);
  QLocalSocket intruder;
  intruder.connectToServer(names.SocketPath());
  ASSERT_TRUE(intruder.waitForConnected(5000));
  intruder.write(Raw('X', 4, "/etc"));
  intruder.waitForBytesWritten(5000);
  // The program hangs up without a confirmation.
  EXPECT_TRUE(intruder.state() == QLocalSocket::UnconnectedState || intruder.waitForDisconnected(5000));
  EXPECT_EQ(intruder.bytesAvailable(), 0);

  EXPECT_EQ(RunSecond({"/good.zip"}), "forwarded");
  EXPECT_EQ(ReadLine(*first), "open /good.zip");
  first->kill();
  first->waitForFinished(5000);
}

TEST(SingleInstance, NothingToForwardToWhenNoProgramRuns) {
  parvel_instance::SingleInstance instance(kName);
  ASSERT_TRUE(instance.Claim());
  EXPECT_FALSE(instance.Forward({Request::kBringToFront, {}}, 300));
}

}  // namespace
