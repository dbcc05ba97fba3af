#include "platform/posix/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>

#include <QtGlobal>

#include "platform/posix/backend_text.h"
#include "platform/posix/path_walk.h"

namespace somorea::platform::qt {

namespace {

constexpr const char* kNotRegular = QT_TRANSLATE_NOOP("platform", "通常のファイルではありません");
constexpr const char* kNotRegularNotReplaced =
    QT_TRANSLATE_NOOP("platform", "通常のファイルではありません。置き換えません");

// The temporary file's name: the file's own, this tag and six random letters or digits. The tag
// tells the program's own leftovers from a user's copies (photo.ini.backup, photo.ini.old).
constexpr std::string_view kTemporaryTag = ".somorea-";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kRandomLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TemporaryName(const std::string& name) {
  static std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kRandomLetters.size() - 1);
  std::string temporary = name + std::string(kTemporaryTag);
  for (std::size_t i = 0; i < kRandomLength; ++i) temporary += kRandomLetters[pick(source)];
  return temporary;
}

bool IsTemporaryName(std::string_view candidate, std::string_view name) {
  if (candidate.size() != name.size() + kTemporaryTag.size() + kRandomLength) return false;
  if (candidate.substr(0, name.size()) != name) return false;
  if (candidate.substr(name.size(), kTemporaryTag.size()) != kTemporaryTag) return false;
  const std::string_view random = candidate.substr(name.size() + kTemporaryTag.size());
  return random.find_first_not_of(kRandomLetters) == std::string_view::npos;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Caught by a handler that does nothing rather than ignored, so that programs started from
    // here (the help's editor) get the default back.
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
  });
}

int OpenRegularFile(const std::string& path, std::string& error) {
  PathEntry entry;
  if (!WalkPath(path, entry, error)) return -1;
  struct stat info {};
  if (::fstatat(entry.folder.get(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = BackendText(kNotRegular);
    return -1;
  }
  // Non-blocking and never through a link; looked at again once open, in case the name
  // changed hands meanwhile.
  OwnedFd fd(::openat(entry.folder.get(), entry.name.c_str(),
                      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != info.st_dev ||
      opened.st_ino != info.st_ino) {
    error = BackendText(kNotRegular);
    return -1;
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd.release();
}

std::string ReplaceRegularFile(const std::string& path, const std::string& bytes) {
  IgnoreFileSizeSignal();
  PathEntry entry;
  std::string error;
  if (!WalkPath(path, entry, error)) return error;
  const int folder = entry.folder.get();
  const char* name = entry.name.c_str();
  struct stat old {};
  const bool exists = ::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists) {
    if (errno != ENOENT) return std::strerror(errno);
    // A link to nothing: its file is not made where the link says.
    if (entry.throughLink)
      return BackendText(QT_TRANSLATE_NOOP("platform", "リンク先のファイルがありません: ")) +
             std::strerror(ENOENT);
  } else if (!S_ISREG(old.st_mode)) {
    return BackendText(kNotRegularNotReplaced);
  }

  std::string temporary;
  OwnedFd fd;
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    temporary = TemporaryName(entry.name);
    fd = OwnedFd(::openat(folder, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          exists ? 0600 : 0666));
    if (fd.get() < 0 && errno != EEXIST) return std::strerror(errno);
  }
  if (fd.get() < 0) return std::strerror(EEXIST);
  const auto failed = [&](int code) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return std::string(std::strerror(code));
  };
  if (exists) {
    // The replacement keeps the file's permissions, and its owner where the user may give it.
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return failed(errno);
    [[maybe_unused]] const int kept = ::fchown(fd.get(), old.st_uid, old.st_gid);
  }
  if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) return failed(errno);
  if (::close(fd.release()) != 0) return failed(errno);
  // Looked at once more just before the move: a name that became something else meanwhile is
  // left as it is.
  struct stat now {};
  if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(now.st_mode)) {
      ::unlinkat(folder, temporary.c_str(), 0);
      return BackendText(kNotRegularNotReplaced);
    }
  }
  if (::renameat(folder, temporary.c_str(), folder, name) != 0) return failed(errno);
  // The move itself on the disk too, where the folder can be opened for it.
  const OwnedFd self(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (self.get() >= 0) ::fsync(self.get());
  return "";
}

void RemoveReplacementLeftovers(const std::string& path) {
  PathEntry entry;
  std::string error;
  if (!WalkPath(path, entry, error)) return;
  const int fd = ::openat(entry.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return;
  }
  while (const dirent* found = ::readdir(folder)) {
    if (!IsTemporaryName(found->d_name, entry.name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(folder), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) continue;
    ::unlinkat(::dirfd(folder), found->d_name, 0);
  }
  ::closedir(folder);
}

}  // namespace somorea::platform::qt
