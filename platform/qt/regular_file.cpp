/*
 * Decides by file type whether a path may be read or replaced, before anything happens to what it
 * names. Failures come back as -1 or an empty string with a text in error; on success error is
 * left untouched, so the return value is what tells the outcome.
 */
#include "platform/qt/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QtGlobal>

#include "platform/qt/qt_language.h"

namespace somorea::platform::qt {

namespace {

constexpr const char* kNotRegular = QT_TRANSLATE_NOOP("platform", "通常のファイルではありません");

}  // namespace

int OpenRegularFile(const std::string& path, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = BackendText(kNotRegular);
    return -1;
  }
  // Non-blocking, and looked at again once open, in case the name changed hands meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = BackendText(kNotRegular);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string ReplacementTarget(const std::string& path, std::string& error) {
  struct stat info {};
  // lstat sees a link as itself. With stat a dangling link would give ENOENT and pass for a new
  // file; here it goes on to realpath and its error.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return path;  // a new file
    error = std::strerror(errno);
    return {};
  }
  std::string target = path;
  if (S_ISLNK(info.st_mode)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
      error = BackendText(QT_TRANSLATE_NOOP("platform", "リンク先のファイルがありません: ")) +
              std::strerror(errno);
      return {};
    }
    target = real;
    std::free(real);
    // Until here info describes the link itself; the type check below needs the link's target.
    if (::stat(target.c_str(), &info) != 0) {
      error = std::strerror(errno);
      return {};
    }
  }
  if (!S_ISREG(info.st_mode)) {
    error =
        BackendText(QT_TRANSLATE_NOOP("platform", "通常のファイルではありません。置き換えません"));
    return {};
  }
  return target;
}

}  // namespace somorea::platform::qt
