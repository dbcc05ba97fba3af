#include "platform/qt/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

namespace somorea::platform::qt {

namespace {

// A request is one short line; anything longer is not one.
constexpr std::size_t kRequestMax = 64;

// A socket of this user alone: in the user's runtime directory where there is one, named by the
// user and a digest of the start directory.
std::string SocketPath(const std::string& startDir) {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(startDir), QCryptographicHash::Sha256)
          .toHex()
          .left(24);
  return (dir + "/somorea-" + QString::number(::getuid()) + "-" + QString::fromLatin1(digest))
      .toStdString();
}

bool Address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Only a process of the same user may ask.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

struct SingleInstance::Impl {
  std::string path;
  int listening = -1;
  QSocketNotifier* notifier = nullptr;
};

SingleInstance::SingleInstance(const std::string& startDir) : impl_(std::make_unique<Impl>()) {
  impl_->path = SocketPath(startDir);
}

SingleInstance::~SingleInstance() {
  delete impl_->notifier;
  if (impl_->listening >= 0) {
    ::close(impl_->listening);
    ::unlink(impl_->path.c_str());
  }
}

bool SingleInstance::handOver(const std::string& request) {
  sockaddr_un address;
  if (!Address(impl_->path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool asked =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size());
  ::close(fd);
  return asked;
}

void SingleInstance::listen(std::function<void(const std::string&)> onRequestLine) {
  sockaddr_un address;
  if (!Address(impl_->path, address)) return;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // Nobody answered a moment ago, so a socket left there is from a copy that did not end in
  // order. The socket is made for this user alone.
  ::unlink(impl_->path.c_str());
  const mode_t oldMask = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(oldMask);
  if (!bound || ::listen(fd, 4) != 0) {
    ::close(fd);
    return;
  }
  impl_->listening = fd;
  impl_->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(impl_->notifier, &QSocketNotifier::activated,
                   [fd, onRequestLine = std::move(onRequestLine)] {
                     while (true) {
                       const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                       if (client < 0) break;
                       // The asking start writes its one line at once; wait for it a moment.
                       timeval wait{0, 200000};
                       ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
                       char request[kRequestMax] = {};
                       const ssize_t got = ::read(client, request, sizeof request);
                       const bool asked = SameUser(client) && got > 0;
                       ::close(client);
                       if (asked)
                         onRequestLine(std::string(request, static_cast<std::size_t>(got)));
                     }
                   });
}

}  // namespace somorea::platform::qt
