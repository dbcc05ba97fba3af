// Reading and replacing the program's text files.
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_paths.h"
#include "platform/qt/regular_file.h"

namespace somorea::platform::qt {

std::optional<std::string> QtDesktop::readFile(const std::string& path, std::size_t maxBytes) {
  std::string error;
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return std::nullopt;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  const QByteArray bytes = file.read(static_cast<qint64>(maxBytes));
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

std::string QtDesktop::replaceFile(const std::string& path, const std::string& bytes) {
  std::string error;
  const std::string target = ReplacementTarget(path, error);
  if (target.empty()) return error;
  QSaveFile file(FromNative(target));
  // Unbuffered: a buffered write reports success and a failing flush inside commit() is not
  // always seen, which would put a cut-short file in place of the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return file.errorString().toStdString();
  }
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size())) {
    error = file.errorString().toStdString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return "";
}

void QtDesktop::logError(const std::string& text) {
  std::fprintf(stderr, "somorea: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace somorea::platform::qt
