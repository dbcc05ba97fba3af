// Where the Qt backend quietly takes a second way (no tray, polling for the pointer, a stand-in
// font, a frame painting its own face), it says so once in the logging category
// "somorea.platform". The category is off by default; QT_LOGGING_RULES="somorea.platform=true"
// turns it on.
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace somorea::platform::qt {

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

// Whether the category is on: a caller checks it before working out what to say.
bool FallbacksLogged();
// The line, the first time it is said in this process.
void LogFallbackOnce(const QString& line);

}  // namespace somorea::platform::qt
