/*
 * Tests the wire form of requests in memory, and the lock and socket between real processes.
 * StartProbe launches the probe program under kName, and the tests steer by the lines it prints:
 * ReadLine takes them while it runs, RunSecond once it has ended. The SingleInstance objects made
 * here only supply paths or stand as a holder that does not listen. The process tests share one
 * name, so a probe left running could be taken for the holder by the next test.
 */
#include "platform/instance/single_instance.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

using parvel_instance::DecodeRequest;
using parvel_instance::EncodeRequest;
using parvel_instance::Request;

constexpr const char* kName = "{4051541B-241F-454c-8ACE-434D7A21D031}";

// Builds the bytes by hand, so that a length can disagree with its body. The shifts put the
// highest byte first: length 5 becomes 00 00 00 05, and Raw('O', 5, "a.zip") has 10 bytes.
QByteArray Raw(char kind, quint32 length, const QByteArray& body) {
  QByteArray bytes(1, kind);
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((length >> shift) & 0xFF));
  return bytes + body;
}

TEST(InstanceRequest, EncodedRequestsComeBackWhole) {
  // The third path has 613 characters but 1213 UTF-8 bytes, since each of its 600 accented letters
  // takes two: a length counted in characters, or kept in a single byte, would fail here.
  const Request requests[] = {
      {Request::kBringToFront, {}},
      {Request::kOpenPath, "/home/user/a.zip"},
      {Request::kOpenPath, "/tmp/" + QString(600, QChar(0x00E9)) + " \"1\".zip"},
      {Request::kZipPath, "/home/user/notes"},
  };
  for (const Request& request : requests) {
    const QByteArray bytes = EncodeRequest(request);
    // Starts out true so that the check below shows the decoder clearing it for good bytes.
    bool bad = true;
    EXPECT_EQ(DecodeRequest(bytes, &bad), request) << request.path.toStdString();
    EXPECT_FALSE(bad);
    // Arriving in pieces: nothing until the last byte is there.
    EXPECT_FALSE(DecodeRequest(bytes.left(bytes.size() - 1), &bad).has_value());
    EXPECT_FALSE(bad);
  }
}

TEST(InstanceRequest, AnythingButOpenOrFrontIsRefused) {
  // The absurd length announces far more bytes than follow, yet must count as bad at once and not
  // as incomplete, or a receiver would go on waiting. The embedded zero passes its size of 4
  // because QByteArray would otherwise end the text at the zero.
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

// Returns a line already buffered at once, else waits up to ten seconds for each new piece. A
// probe that ends or stays silent gives an empty string, which matches no expected line.
QString ReadLine(QProcess& probe) {
  while (!probe.canReadLine())
    if (!probe.waitForReadyRead(10000)) return QString();
  return QString::fromLocal8Bit(probe.readLine()).trimmed();
}

// Suits a probe that forwards and exits, not one that takes the name and stays, since it waits for
// the end of the process.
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
  // The flock is released only when the process is gone; a probe started sooner could still find
  // the name held.
  crashed->waitForFinished(5000);
  parvel_instance::SingleInstance names(kName);
  // SIGKILL lets no destructor run, so both files must still stand here; otherwise the next start
  // would have nothing to overcome.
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

TEST(SingleInstance, WhatStandsAtTheLocksNameIsReplacedNeverFollowed) {
  parvel_instance::SingleInstance names(kName);
  const QByteArray lock = QFile::encodeName(names.LockPath());
  const QString folder = QFileInfo(names.LockPath()).absolutePath();
  const QByteArray victim = QFile::encodeName(folder + "/victim.txt");
  const QByteArray absent = QFile::encodeName(folder + "/absent/lock");
  const struct {
    const char* label;
    std::function<void()> plant;
  } cases[] = {
      {"a link to someone's file", [&] { ASSERT_EQ(::symlink(victim.constData(), lock.constData()), 0); }},
      {"a link to nowhere", [&] { ASSERT_EQ(::symlink(absent.constData(), lock.constData()), 0); }},
      {"a lock naming another host",
       [&] {
         QFile file(names.LockPath());
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("4242\nParvelDesk\nsome-other-host\n");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears what the round before left, or symlink would fail on an existing name. Removing a
    // link takes away the link itself, not the file it points to.
    QFile::remove(names.LockPath());
    QFile victimFile(QFile::decodeName(victim));
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    victimFile.write("keep me");
    victimFile.close();
    ::chmod(victim.constData(), 0644);
    c.plant();

    std::unique_ptr<QProcess> first = StartProbe({});
    ASSERT_EQ(ReadLine(*first), "first");
    EXPECT_EQ(RunSecond({"/later.zip"}), "forwarded");
    EXPECT_EQ(ReadLine(*first), "open /later.zip");
    first->kill();
    first->waitForFinished(5000);

    struct stat info {};
    // lstat looks at the name itself; stat would follow a link left standing and report the
    // regular file behind it.
    ASSERT_EQ(::lstat(lock.constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the lock is a file of its own now";
    QFile kept(QFile::decodeName(victim));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(absent)));
    struct stat victimInfo {};
    ASSERT_EQ(::stat(victim.constData(), &victimInfo), 0);
    EXPECT_EQ(victimInfo.st_mode & 07777, 0644u);
  }
}

TEST(SingleInstance, AHolderThatNeverAnswersIsStoodInFor) {
  // This process holds the name and never listens, as a program hung at its start would.
  parvel_instance::SingleInstance holder(kName);
  ASSERT_TRUE(holder.Claim());
  std::unique_ptr<QProcess> standIn = StartProbe({"/first.zip"});
  ASSERT_EQ(ReadLine(*standIn), "alone");
  // The next start is answered at once, by the one that stood in.
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(RunSecond({"/second.zip"}), "forwarded");
  EXPECT_LT(clock.elapsed(), 2500);
  EXPECT_EQ(ReadLine(*standIn), "open /second.zip");
  standIn->kill();
  standIn->waitForFinished(5000);
}

TEST(SingleInstance, NothingToForwardToWhenNoProgramRuns) {
  parvel_instance::SingleInstance instance(kName);
  ASSERT_TRUE(instance.Claim());
  // The lock is held but nobody listens, so Forward has to give up after 300 ms.
  EXPECT_FALSE(instance.Forward({Request::kBringToFront, {}}, 300));
}

}  // namespace
