#include "platform/qt/qt_hover_timer.h"

#include <utility>

namespace somorea::platform::qt {

QtTimer::QtTimer(HoverClock& clock, std::function<HoverClock::Haste()> haste)
    : clock_(clock),
      id_(clock.add(
          [this] {
            if (onTimer) onTimer();
          },
          std::move(haste))) {}

QtTimer::~QtTimer() { clock_.remove(id_); }

bool QtTimer::enabled() const { return clock_.running(id_); }

void QtTimer::setEnabled(bool enabled) {
  if (enabled == this->enabled()) return;
  if (enabled) {
    clock_.start(id_, interval_);
  } else {
    clock_.stop(id_);
  }
}

void QtTimer::setInterval(int milliseconds) {
  interval_ = milliseconds;
  // A running timer keeps to its new interval from now on, as a Qt timer does.
  if (enabled()) clock_.start(id_, interval_);
}

}  // namespace somorea::platform::qt
