// One running program per user: the first process to take the name's lock file becomes the program
// and listens on a local socket beside it; a later start hands its request over that socket and ends.
// Both live in $XDG_RUNTIME_DIR (a private folder of the user's), the socket is open to the same user
// only and every peer's user id is checked again when it connects. A request is either "open this
// path", "make a new archive from this path" (the sender makes the path absolute) or "come to the
// front"; anything else is dropped.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <optional>

#include "platform/safefs/unique_fd.h"

namespace parvel_instance {

struct Request {
  enum Kind : char { kBringToFront = 'F', kOpenPath = 'O', kZipPath = 'Z' };
  Kind kind = kBringToFront;
  QString path;  // kOpenPath and kZipPath only: an absolute path
  friend bool operator==(const Request&, const Request&) = default;
};

// The wire form: the kind byte, the path's length in UTF-8 bytes (4 bytes, big-endian), the bytes.
QByteArray EncodeRequest(const Request& request);
// The first request of the bytes; nothing while they are incomplete; *bad set for bytes that can never
// become a request (an unknown kind, a relative or empty path to open, a path on a bring-to-front).
std::optional<Request> DecodeRequest(const QByteArray& bytes, bool* bad);

// The user's runtime folder: $XDG_RUNTIME_DIR, else a private folder of ours under the temporary folder
// (made with mode 0700 and refused when someone else owns it). Empty when neither can be had.
QString RuntimeFolder();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // uniqueName: the program's name for the lock and the socket (a GUID text, braces allowed).
  explicit SingleInstance(const QString& uniqueName, QObject* parent = nullptr);
  ~SingleInstance() override;

  QString LockPath() const { return lock_path_; }
  QString SocketPath() const { return socket_path_; }

  // True when this process now holds the name; false when a living process holds it. The lock is an
  // flock on a file of ours, so a program that died holds nothing, and whatever stands at the lock's
  // name instead (a link, which is never followed, a folder, another user's file) is replaced. When
  // no lock can be had at all (no runtime folder, a folder that cannot be written) this is true unless
  // a program already answers at the socket.
  bool Claim();
  // Starts answering later starts. The holder first removes a socket a program that died left; a
  // process without the lock (none to be had, or a holder that never answered) takes the socket only
  // when no program answers there.
  bool Listen();
  // Hands the request to the program that holds the name; true once it confirmed the request. Waits
  // up to timeoutMs for a holder that is still starting and has not begun to listen.
  bool Forward(const Request& request, int timeoutMs = 3000);

 signals:
  void requestReceived(const parvel_instance::Request& request);

 private:
  void OnNewConnection();

  QString lock_path_;
  QString socket_path_;
  safefs::UniqueFd lock_;
  QLocalServer server_;
};

}  // namespace parvel_instance
