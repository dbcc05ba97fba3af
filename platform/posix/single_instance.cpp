#include "platform/posix/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "platform/posix/qt_paths.h"

namespace somorea::platform::qt {

namespace {

// A request is one line, long enough for a photo's path written out; anything longer is not one.
constexpr std::size_t kRequestMax = 16384;
// A later start writes its line at once; one that does not is dropped after this long.
constexpr int kRequestWait = 2000;  // ms
// At most this many starts are heard at a time: a new one takes the place of the oldest.
constexpr std::size_t kMaxPending = 8;
// How long a later start keeps trying to reach the copy that holds the lock: that copy binds its
// socket as soon as it has the lock, so only a copy that cannot take calls makes it wait.
constexpr auto kReachWait = std::chrono::seconds(10);
constexpr auto kReachRetry = std::chrono::milliseconds(20);

// A folder that only this user can enter, open, verified on the open folder itself: a
// directory, this user's, no access for anyone else. A link is never followed.
int OpenPrivateFolder(const QString& path) {
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The user's runtime folder where there is a sound one; else a folder of the user's own in the
// temporary folder, made for the purpose. -1 when neither can be had.
int SocketFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    const int fd = OpenPrivateFolder(runtime);
    if (fd >= 0) return fd;
  }
  const QString own = QDir::tempPath() + "/somorea-" + QString::number(::getuid());
  ::mkdir(QFile::encodeName(own).constData(), 0700);
  const int fd = OpenPrivateFolder(own);
  if (fd < 0) {
    std::fprintf(stderr,
                 "somorea: %s is not a private folder of this user; "
                 "a second start here starts a second copy\n",
                 QFile::encodeName(own).constData());
  }
  return fd;
}

// The socket's address through the open folder, short whatever the folder's path: the name
// is a digest of the start directory.
bool Address(int folder, const std::string& name, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::uint32_t PeerUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return ~0u;
  return peer.uid;
}

}  // namespace

struct SingleInstance::Impl {
  // A start that connected and has not yet said all it came to say.
  struct Pending {
    std::string got;
    unsigned long long arrival = 0;
    QSocketNotifier* notifier = nullptr;
    QTimer* expiry = nullptr;
  };

  std::string name;
  int folder = -1;
  int lock = -1;  // held for the copy's life
  int listening = -1;
  struct stat made {};  // the socket this copy bound, to remove it and no other
  QSocketNotifier* notifier = nullptr;
  std::map<int, Pending> pending;
  unsigned long long arrivals = 0;
  std::function<void(const std::string&)> onRequestLine;

  void bind(const sockaddr_un& address);
  void accept();
  void read(int client);
  // later: possibly inside the client's own signals, so its notifier and timer go once they
  // have returned.
  void drop(int client, bool later = true);
};

SingleInstance::SingleInstance() : impl_(std::make_unique<Impl>()) {
  const std::string startDir = CurrentDirectory();
  impl_->name = "somorea-" + QCryptographicHash::hash(QByteArray::fromStdString(startDir),
                                                      QCryptographicHash::Sha256)
                                 .toHex()
                                 .left(32)
                                 .toStdString();
  impl_->folder = SocketFolder();
}

SingleInstance::~SingleInstance() {
  stopServing();
  if (impl_->listening >= 0) {
    ::close(impl_->listening);
    // Removed before the lock goes, and only if the name still holds the socket made here.
    struct stat now {};
    if (::fstatat(impl_->folder, impl_->name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == impl_->made.st_dev && now.st_ino == impl_->made.st_ino) {
      ::unlinkat(impl_->folder, impl_->name.c_str(), 0);
    }
  }
  if (impl_->lock >= 0) ::close(impl_->lock);
  if (impl_->folder >= 0) ::close(impl_->folder);
}

namespace {

// Hands the line to the socket's listener when it is a process of this user; false when
// nothing listens there yet (or any more) or it is not ours.
bool SendRequest(const sockaddr_un& address, const std::string& request) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A copy whose queue is full holds this start up for a moment at most each time.
  timeval wait{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  // Only a copy of this same user is asked; a socket of anyone else's is no copy of ours.
  const bool asked =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      PeerUser(fd) == ::getuid() &&
      ::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size());
  ::close(fd);
  return asked;
}

}  // namespace

SingleInstance::Claim SingleInstance::claim(const std::string& request, bool mayRunHere) {
  return claim([&request] { return request; }, mayRunHere);
}

SingleInstance::Claim SingleInstance::claim(const std::function<std::string()>& makeRequest,
                                            bool mayRunHere) {
  std::string request;
  const auto send = [&](const sockaddr_un& to) {
    if (request.empty()) request = makeRequest();
    return SendRequest(to, request);
  };
  sockaddr_un address;
  if (impl_->folder < 0 || !Address(impl_->folder, impl_->name, address)) return Claim::kRunHere;
  impl_->lock = ::openat(impl_->folder, (impl_->name + ".lock").c_str(),
                         O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (impl_->lock < 0) {
    std::fprintf(stderr, "somorea: cannot make the lock of this directory's copy (%s)\n",
                 std::strerror(errno));
    return Claim::kRunHere;
  }
  const auto deadline = std::chrono::steady_clock::now() + kReachWait;
  while (true) {
    if (::flock(impl_->lock, LOCK_EX | LOCK_NB) == 0) {
      if (!mayRunHere) {
        ::close(impl_->lock);
        impl_->lock = -1;
        return Claim::kNoCopy;
      }
      impl_->bind(address);
      return Claim::kRunHere;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      // A file system without locks: the socket alone tells of a running copy.
      if (send(address)) return Claim::kHandedOver;
      impl_->bind(address);
      return Claim::kRunHere;
    }
    // Another start holds the lock: it is the copy, and it listens from the moment it has it.
    if (send(address)) return Claim::kHandedOver;
    if (std::chrono::steady_clock::now() > deadline) return Claim::kNoAnswer;
    std::this_thread::sleep_for(kReachRetry);
  }
}

void SingleInstance::Impl::bind(const sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // Whatever holds the name was left by a copy that did not end in order: no copy holds the
  // lock. The socket is made for this user alone.
  ::unlinkat(folder, name.c_str(), 0);
  const mode_t oldMask = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(oldMask);
  // The queue holds every start that comes before the copy serves: none is turned away.
  if (!bound || ::listen(fd, SOMAXCONN) != 0 ||
      ::fstatat(folder, name.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0) {
    ::close(fd);
    return;
  }
  listening = fd;
}

void SingleInstance::stopServing() {
  while (!impl_->pending.empty()) impl_->drop(impl_->pending.begin()->first, false);
  delete impl_->notifier;
  impl_->notifier = nullptr;
  impl_->onRequestLine = nullptr;
}

void SingleInstance::serve(std::function<void(const std::string&)> onRequestLine) {
  if (impl_->listening < 0) return;
  impl_->onRequestLine = std::move(onRequestLine);
  impl_->notifier = new QSocketNotifier(impl_->listening, QSocketNotifier::Read);
  QObject::connect(impl_->notifier, &QSocketNotifier::activated,
                   [impl = impl_.get()] { impl->accept(); });
}

// Nothing here waits: every socket is non-blocking, and a start that is slow to speak is heard
// when its line comes, or dropped.
void SingleInstance::Impl::accept() {
  while (true) {
    const int client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) break;
    if (PeerUser(client) != ::getuid()) {
      ::close(client);
      continue;
    }
    if (pending.size() >= kMaxPending) {
      const auto oldest = std::min_element(pending.begin(), pending.end(), [](auto& a, auto& b) {
        return a.second.arrival < b.second.arrival;
      });
      drop(oldest->first);
    }
    Pending& p = pending[client];
    p.arrival = ++arrivals;
    p.notifier = new QSocketNotifier(client, QSocketNotifier::Read);
    QObject::connect(p.notifier, &QSocketNotifier::activated, [this, client] { read(client); });
    p.expiry = new QTimer;
    p.expiry->setSingleShot(true);
    QObject::connect(p.expiry, &QTimer::timeout, [this, client] { drop(client); });
    p.expiry->start(kRequestWait);
    read(client);
  }
}

void SingleInstance::Impl::read(int client) {
  const auto it = pending.find(client);
  if (it == pending.end()) return;
  std::string& got = it->second.got;
  char buffer[kRequestMax];
  const ssize_t n = ::read(client, buffer, kRequestMax - got.size());
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  // The line is whole at its line end, at the end of the stream, or at the most it may be.
  const bool whole = got.find('\n') != std::string::npos || n <= 0 || got.size() >= kRequestMax;
  if (!whole) return;
  const std::string line = std::move(got);
  drop(client);
  if (!line.empty() && onRequestLine) onRequestLine(line);
}

void SingleInstance::Impl::drop(int client, bool later) {
  const auto it = pending.find(client);
  if (it == pending.end()) return;
  it->second.notifier->setEnabled(false);
  it->second.expiry->stop();
  if (later) {
    it->second.notifier->deleteLater();
    it->second.expiry->deleteLater();
  } else {
    delete it->second.notifier;
    delete it->second.expiry;
  }
  ::close(client);
  pending.erase(it);
}

bool SingleInstance::handOverMore(const std::string& request) {
  sockaddr_un address;
  if (impl_->folder < 0 || !Address(impl_->folder, impl_->name, address)) return false;
  return SendRequest(address, request);
}

}  // namespace somorea::platform::qt
