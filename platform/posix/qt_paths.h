// File names between the program's narrow text and Qt's.
#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>

namespace somorea::platform::qt {

inline QString FromNative(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The process's current directory as a full path: the start directory.
inline std::string CurrentDirectory() {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}

}  // namespace somorea::platform::qt
