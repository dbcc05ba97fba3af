// The user's own settings ($XDG_CONFIG_HOME/somorea/somorea.conf, Qt's INI form), kept by
// photo.ini's rules: only a regular file is read or replaced, found once, never through another
// user's link in a shared folder, and replaced in one step. Qt's own settings file would block
// on a FIFO and put a regular file in place of a device that a link names; here QSettings works
// on a private copy that is read from and written back to the real file by those rules.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace somorea::platform::qt {

// Where the copy lives; made before the QSettings that uses it.
struct PrivateSettingsCopy {
  PrivateSettingsCopy();
  std::string path;     // the user's file
  bool usable = false;  // a regular file or none yet: it may be replaced
  QByteArray read;      // what it held
  QTemporaryDir folder;
  QString copy;
};

class UserSettingsFile : private PrivateSettingsCopy, public QSettings {
 public:
  UserSettingsFile();
  // What was changed goes back to the user's file.
  ~UserSettingsFile() override;
  // Writes what was changed back now (QSettings::sync would only write the copy).
  void sync();
};

}  // namespace somorea::platform::qt
