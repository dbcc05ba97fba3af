#pragma once

#include <functional>

#include "platform/controls.h"
#include "platform/qt/hover_clock.h"
#include "platform/qt/tick_schedule.h"

namespace somorea::platform::qt {

// The frame's hover timer, on the desktop's hover clock: it is enabled from start to stop as any
// timer, but while its ticks could change nothing it does not wake the program.
class QtTimer : public Timer {
 public:
  // haste: how soon after a move of the pointer a tick is wanted (see HoverClock).
  QtTimer(HoverClock& clock, std::function<HoverClock::Haste()> haste);
  ~QtTimer() override;
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;
  void setEnabled(bool enabled) override;
  bool enabled() const override;
  void setInterval(int milliseconds) override;
  int interval() const override { return interval_; }

 private:
  HoverClock& clock_;
  TickSchedule::Id id_;
  int interval_ = 0;
};

}  // namespace somorea::platform::qt
