// Reading and replacing the program's text files.
#include <QFile>
#include <QSaveFile>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_paths.h"

namespace somorea::platform::qt {

std::optional<std::string> QtDesktop::readFile(const std::string& path, std::size_t maxBytes) {
  QFile file(FromNative(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.read(static_cast<qint64>(maxBytes));
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

std::string QtDesktop::replaceFile(const std::string& path, const std::string& bytes) {
  QSaveFile file(FromNative(path));
  // Unbuffered: a buffered write reports success and a failing flush inside commit() is not
  // always seen, which would put a cut-short file in place of the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return file.errorString().toStdString();
  }
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size())) {
    const std::string error = file.errorString().toStdString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return "";
}

}  // namespace somorea::platform::qt
