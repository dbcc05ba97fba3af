/*
 * Runs onTimer, if set, on the timeouts of a QTimer.
 */
#include "platform/qt/qt_timer.h"

namespace somorea::platform::qt {

QtPlainTimer::QtPlainTimer() {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTimer) onTimer();
  });
}

void QtPlainTimer::setEnabled(bool enabled) {
  // QTimer::start() on a running timer begins its interval anew, so a repeated enable must not
  // reach it.
  if (enabled == timer_.isActive()) return;
  if (enabled) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

}  // namespace somorea::platform::qt
