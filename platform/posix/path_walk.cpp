#include "platform/posix/path_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include <QtGlobal>

#include "platform/posix/backend_text.h"

namespace somorea::platform::qt {

OwnedFd::~OwnedFd() {
  if (fd_ >= 0) ::close(fd_);
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int OwnedFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

constexpr const char* kForeignLink =
    QT_TRANSLATE_NOOP("platform", "他のユーザーが置いたリンクはたどりません");
constexpr const char* kLinkLeadsNowhere =
    QT_TRANSLATE_NOOP("platform", "リンク先のファイルがありません: ");

OwnedFd OpenFolder(int at, const char* name) {
  return OwnedFd(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names of a path in order, without the empty ones and ".".
void PutInFront(std::deque<std::string>& rest, std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.emplace_back(name);
    start = end + 1;
  }
  rest.insert(rest.begin(), names.begin(), names.end());
}

// A sticky folder that anyone may write: only the user's links and the folder owner's are
// followed there.
bool MayFollow(const struct stat& folder, const struct stat& link) {
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

bool ReadLink(int folder, const std::string& name, std::size_t size, std::string& target) {
  for (std::size_t room = size + 1; room <= 1 << 16; room *= 2) {
    target.resize(room);
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), room);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < room) {
      target.resize(static_cast<std::size_t>(length));
      return !target.empty();
    }
  }
  errno = ENAMETOOLONG;
  return false;
}

}  // namespace

bool WalkPath(const std::string& path, PathEntry& entry, std::string& error) {
  const auto fail = [&error, &entry](int code) {
    error = entry.throughLink && code == ENOENT ? BackendText(kLinkLeadsNowhere) : std::string();
    error += std::strerror(code);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  OwnedFd folder = OpenFolder(AT_FDCWD, path.front() == '/' ? "/" : ".");
  if (folder.get() < 0) return fail(errno);
  std::deque<std::string> rest;
  PutInFront(rest, path);
  int links = 0;
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == "..") {
      folder = OpenFolder(folder.get(), "..");
      if (folder.get() < 0) return fail(errno);
      continue;
    }
    struct stat info {};
    if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !rest.empty()) return fail(errno);
      // A name not taken yet, at the end: a file to be made.
    } else if (S_ISLNK(info.st_mode)) {
      struct stat here {};
      if (::fstat(folder.get(), &here) != 0) return fail(errno);
      if (!MayFollow(here, info)) {
        error = BackendText(kForeignLink);
        return false;
      }
      if (++links > kMaxLinks) return fail(ELOOP);
      std::string target;
      if (!ReadLink(folder.get(), name, static_cast<std::size_t>(info.st_size), target)) {
        return fail(errno);
      }
      entry.throughLink = true;
      if (target.front() == '/') {
        folder = OpenFolder(AT_FDCWD, "/");
        if (folder.get() < 0) return fail(errno);
      }
      PutInFront(rest, target);
      if (rest.empty()) rest.emplace_back(".");  // a link to "/" or "."
      continue;
    }
    if (rest.empty()) {
      entry.folder = std::move(folder);
      entry.name = name;
      return true;
    }
    // A folder on the way; should it have become a link meanwhile, the open fails.
    folder = OpenFolder(folder.get(), name.c_str());
    if (folder.get() < 0) return fail(errno);
  }
  // The path ends in a folder ("/", ".", ".."): named by "." from within it.
  entry.folder = std::move(folder);
  entry.name.assign(1, '.');
  return true;
}

}  // namespace somorea::platform::qt
