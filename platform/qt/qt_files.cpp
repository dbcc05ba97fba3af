// Reading and replacing the program's text files.
#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "platform/posix/regular_file.h"
#include "platform/qt/qt_desktop.h"

namespace somorea::platform::qt {

std::optional<std::string> QtDesktop::readFile(const std::string& path, std::size_t maxBytes) {
  std::string error;
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return std::nullopt;
  QFile file;
  // Once open succeeds, the QFile owns the descriptor and closes it on each return below.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  // A longer file comes back cut to its first maxBytes bytes, with no sign of it.
  const QByteArray bytes = file.read(static_cast<qint64>(maxBytes));
  // An empty array can mean an empty file or a failed read; an empty file yields "", not nullopt.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

std::string QtDesktop::replaceFile(const std::string& path, const std::string& bytes) {
  return ReplaceRegularFile(path, bytes);
}

void QtDesktop::removeSaveLeftovers(const std::string& path) { RemoveReplacementLeftovers(path); }

void QtDesktop::logError(const std::string& text) {
  // Passed as an argument, so a percent sign in the text prints literally.
  std::fprintf(stderr, "somorea: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace somorea::platform::qt
