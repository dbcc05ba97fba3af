/*
 * Loads the user's file into a temporary copy that QSettings edits, then carries changes back on
 * sync() and at destruction. The bytes in read stand for the file's last known content, so an
 * unchanged copy causes no write. When usable is false, changes stay in the copy.
 */
#include "platform/posix/user_settings.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/posix/qt_paths.h"
#include "platform/posix/regular_file.h"

namespace somorea::platform::qt {

namespace {

// A few keys; anything larger is no settings file of ours and is left alone.
constexpr qint64 kMaxBytes = 1 << 20;

QString UserFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/somorea/somorea.conf";
}

}  // namespace

PrivateSettingsCopy::PrivateSettingsCopy() : path(ToNative(UserFilePath())) {
  std::string error;
  const int fd = OpenRegularFile(path, error);
  if (fd >= 0) {
    QFile file;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      // One byte past the limit separates a file of exactly 1048576 bytes, accepted, from a longer
      // one, refused.
      read = file.read(kMaxBytes + 1);
      usable = file.error() == QFileDevice::NoError && read.size() <= kMaxBytes;
    } else {
      ::close(fd);
    }
  } else {
    // None yet: made at the first write. Anything else there stays as it is.
    usable = !QFileInfo::exists(FromNative(path)) && !QFileInfo(FromNative(path)).isSymLink();
  }
  if (!usable) read.clear();
  copy = folder.filePath("somorea.conf");
  QFile file(copy);
  if (file.open(QIODevice::WriteOnly)) file.write(read);
}

UserSettingsFile::UserSettingsFile() : QSettings(copy, QSettings::IniFormat) {}

UserSettingsFile::~UserSettingsFile() { sync(); }

void UserSettingsFile::sync() {
  // Flushes pending changes into the copy first, so the bytes compared below include them.
  QSettings::sync();
  if (!usable) return;
  QFile file(copy);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  if (bytes == read) return;
  QDir().mkpath(QFileInfo(FromNative(path)).absolutePath());
  // A failed replacement leaves read as it was, so the next sync() tries again.
  if (ReplaceRegularFile(path, bytes.toStdString()).empty()) read = bytes;
}

}  // namespace somorea::platform::qt
