/*
 * Lets one running instance per user and name take requests from later starts, using a lock file
 * and a local socket that share a name stem in the runtime folder. Claim takes the lock and keeps
 * its descriptor in lock_. Listen consults lock_ before it replaces the socket file, so Claim has
 * to come first. A start whose Claim fails can use Forward to send one encoded request and wait
 * for a one-byte answer. On the other side OnNewConnection gathers bytes until DecodeRequest
 * yields a request, answers, and emits requestReceived.
 */
#include "platform/instance/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/safefs/xdg_dirs.h"

namespace parvel_instance {
namespace {

// A path is a few KiB at most; a peer that announces more is not sending a path.
constexpr quint32 kMaxPathBytes = 1u << 20;
// One byte for the kind and four for the path length.
constexpr int kHeaderBytes = 5;
constexpr char kConfirmation = 'A';

// Lower case and no braces, so that differing spellings of one identifier lead to the same lock
// and socket.
QString NameStem(const QString& uniqueName) {
  QString stem = uniqueName.toLower();
  stem.remove('{').remove('}');
  return "parvel-" + stem;
}

bool PeerIsSameUser(const QLocalSocket& socket) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  const int fd = static_cast<int>(socket.socketDescriptor());
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == ::getuid();
}

// The lock file itself, never what a link at its name points to. Anything at the name that is not a
// plain file of this user's is no lock of ours and is removed (unlink removes a link, not its target).
safefs::UniqueFd OpenLockFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // The second attempt is for the name the first one cleared: a link fails with ELOOP, is
  // unlinked, and the next open creates a plain file. A folder cannot be unlinked, which ends the
  // search with an invalid descriptor.
  for (int attempt = 0; attempt < 2; ++attempt) {
    safefs::UniqueFd fd(::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd.Valid()) {
      struct stat info {};
      if (::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid()) return fd;
    } else if (errno != ELOOP && errno != EISDIR && errno != EACCES && errno != ENXIO) {
      return {};
    }
    if (::unlink(name.constData()) != 0) return {};
  }
  return {};
}

bool SomeoneAnswers(const QString& socketPath) {
  QLocalSocket probe;
  probe.connectToServer(socketPath);
  return probe.waitForConnected(500);
}

}  // namespace

// The length goes highest byte first whatever the machine's own order: a path of 300 UTF-8 bytes
// is announced as 0, 0, 1, 44.
QByteArray EncodeRequest(const Request& request) {
  const QByteArray path = request.kind != Request::kBringToFront ? request.path.toUtf8() : QByteArray();
  QByteArray bytes;
  bytes.append(static_cast<char>(request.kind));
  const quint32 length = static_cast<quint32>(path.size());
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((length >> shift) & 0xFF));
  bytes.append(path);
  return bytes;
}

// An empty result has two meanings: with *bad false the bytes so far are a valid beginning and
// more must come, with *bad true no further bytes can mend them.
std::optional<Request> DecodeRequest(const QByteArray& bytes, bool* bad) {
  *bad = false;
  if (bytes.isEmpty()) return std::nullopt;
  const char kind = bytes[0];
  if (kind != Request::kBringToFront && kind != Request::kOpenPath && kind != Request::kZipPath) {
    *bad = true;
    return std::nullopt;
  }
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  quint32 length = 0;
  for (int i = 1; i < kHeaderBytes; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[i]);
  const bool wantsPath = kind != Request::kBringToFront;
  // Judged before the path has arrived, so an oversized announcement is refused at once instead of
  // being buffered.
  if ((wantsPath && (length == 0 || length > kMaxPathBytes)) || (!wantsPath && length != 0)) {
    *bad = true;
    return std::nullopt;
  }
  if (static_cast<quint32>(bytes.size() - kHeaderBytes) < length) return std::nullopt;
  Request request;
  request.kind = static_cast<Request::Kind>(kind);
  if (wantsPath) {
    request.path = QString::fromUtf8(bytes.mid(kHeaderBytes, static_cast<int>(length)));
    if (!request.path.startsWith('/') || request.path.contains(QChar(0))) {
      *bad = true;
      return std::nullopt;
    }
  }
  return request;
}

QString RuntimeFolder() { return QFile::decodeName(QByteArray::fromStdString(safefs::RuntimeFolder())); }

SingleInstance::SingleInstance(const QString& uniqueName, QObject* parent) : QObject(parent) {
  const QString folder = RuntimeFolder();
  if (!folder.isEmpty()) {
    const QString stem = folder + '/' + NameStem(uniqueName);
    lock_path_ = stem + ".lock";
    socket_path_ = stem + ".socket";
  }
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim() {
  if (lock_path_.isEmpty()) return true;
  safefs::UniqueFd fd = OpenLockFile(lock_path_);
  if (fd.Valid()) {
    // The lock lasts as long as the descriptor stays open, hence the move into lock_; the kernel
    // drops it when the process ends, even by a crash.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
      lock_ = std::move(fd);
      return true;
    }
    if (errno == EWOULDBLOCK) return false;
  }
  // No lock to be had: run alone rather than not at all, unless a program answers already.
  return !SomeoneAnswers(socket_path_);
}

bool SingleInstance::Listen() {
  if (socket_path_.isEmpty()) return false;
  if (!lock_.Valid() && SomeoneAnswers(socket_path_)) return false;
  // A socket file left by a crashed instance would make listen fail with the address in use.
  QLocalServer::removeServer(socket_path_);
  return server_.listen(socket_path_);
}

bool SingleInstance::Forward(const Request& request, int timeoutMs) {
  if (socket_path_.isEmpty()) return false;
  QElapsedTimer clock;
  clock.start();
  QLocalSocket socket;
  // The lock holder may not be listening yet, so failed connections are retried until timeoutMs
  // has passed.
  for (;;) {
    socket.connectToServer(socket_path_);
    if (socket.waitForConnected(500)) break;
    if (clock.elapsed() >= timeoutMs) return false;
    QThread::msleep(50);
  }
  if (!PeerIsSameUser(socket)) return false;
  socket.write(EncodeRequest(request));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (socket.bytesAvailable() < 1) {
    const int left = timeoutMs - static_cast<int>(clock.elapsed());
    if (left <= 0 || !socket.waitForReadyRead(left)) return false;
  }
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kConfirmation;
}

void SingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(*socket)) {
      socket->abort();
      continue;
    }
    // Shared by the calls of the lambda, since a request may arrive in several pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      bool bad = false;
      const std::optional<Request> request = DecodeRequest(*buffer, &bad);
      if (bad) {
        socket->abort();
        return;
      }
      if (!request) return;
      // The answer leaves before the signal is emitted, so the sender does not wait on whatever
      // the connected slots do.
      socket->write(&kConfirmation, 1);
      socket->flush();
      socket->disconnectFromServer();
      emit requestReceived(*request);
    });
  }
}

}  // namespace parvel_instance
