// File names between the program's narrow text and Qt's.
#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace somorea::platform::qt {

inline QString FromNative(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace somorea::platform::qt
