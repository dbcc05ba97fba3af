// The user's own settings: $XDG_CONFIG_HOME/somorea/somorea.conf, which the file dialog's last
// folder shares, read and replaced by photo.ini's rules.
#include "platform/posix/user_settings.h"
#include "platform/qt/qt_desktop.h"

namespace somorea::platform::qt {

namespace {

QString Key(const std::string& section, const std::string& name) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(name);
}

}  // namespace

std::optional<std::string> QtDesktop::userSetting(const std::string& section,
                                                  const std::string& name) {
  const UserSettingsFile settings;
  const QVariant value = settings.value(Key(section, name));
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void QtDesktop::setUserSetting(const std::string& section, const std::string& name,
                               const std::string& value) {
  UserSettingsFile settings;
  settings.setValue(Key(section, name), QString::fromStdString(value));
  settings.sync();
}

}  // namespace somorea::platform::qt
