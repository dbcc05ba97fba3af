#include "platform/posix/fallback_log.h"

#include <QSet>

namespace somorea::platform::qt {

// Below warnings nothing is shown until the rules ask for it.
Q_LOGGING_CATEGORY(lcPlatform, "somorea.platform", QtWarningMsg)

bool FallbacksLogged() { return lcPlatform().isInfoEnabled(); }

void LogFallbackOnce(const QString& line) {
  if (!FallbacksLogged()) return;
  static QSet<QString> said;
  if (said.contains(line)) return;
  said.insert(line);
  qCInfo(lcPlatform).noquote() << line;
}

}  // namespace somorea::platform::qt
