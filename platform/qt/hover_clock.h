// The clock of the frames' hover timers on the real desktop: one precise wake-up for every timer
// due at a grid point, and none at all while the ticks could change nothing (see
// tick_schedule.h). What the ticks read is the pointer, the frames' geometry and visibility and
// the screen: whatever changes one of them calls wake().
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/qt/tick_schedule.h"

namespace somorea::platform::qt {

class HoverClock : public QObject {
 public:
  // mayRest: whether every change of the pointer is heard of now (the ticks may rest).
  explicit HoverClock(std::function<bool()> mayRest);

  // A timer's ticks call onTick; an id stays the timer's until it is destroyed.
  TickSchedule::Id add(std::function<void()> onTick);
  void remove(TickSchedule::Id id);
  void start(TickSchedule::Id id, int intervalMilliseconds);
  void stop(TickSchedule::Id id);
  bool running(TickSchedule::Id id) const { return schedule_.running(id); }

  // Something a tick reads may have changed.
  void wake();

 private:
  void fire();
  void arm();

  std::function<bool()> mayRest_;
  TickSchedule schedule_;
  std::map<TickSchedule::Id, std::function<void()>> ticks_;
  TickSchedule::Id nextId_ = 1;
  QTimer timer_;
  bool firing_ = false;
};

}  // namespace somorea::platform::qt
