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

  // A timer's ticks call onTick; an id stays the timer's until it is destroyed. While soon
  // holds, a move of the pointer calls for the timer's tick at once rather than at its grid
  // point (a vanished frame shows again as the pointer leaves it).
  TickSchedule::Id add(std::function<void()> onTick, std::function<bool()> soon = {});
  void remove(TickSchedule::Id id);
  void start(TickSchedule::Id id, int intervalMilliseconds);
  void stop(TickSchedule::Id id);
  bool running(TickSchedule::Id id) const { return schedule_.running(id); }

  // Something a tick reads may have changed.
  void wake();
  // The pointer may have moved: as wake(), and the timers whose tick is wanted soon tick at once,
  // at most one tick of each per gap.
  void pointerMoved();

  // Whether some running timer wants its tick soon after a move, so that every move must be
  // heard of; onSoonChanged runs whenever that changes.
  bool soonWanted() const { return soonWanted_; }
  std::function<void(bool)> onSoonChanged;

 private:
  void fire();
  void arm();
  void updateSoonWanted();

  std::function<bool()> mayRest_;
  TickSchedule schedule_;
  struct Timer {
    std::function<void()> onTick;
    std::function<bool()> soon;
  };
  std::map<TickSchedule::Id, Timer> timers_;
  TickSchedule::Id nextId_ = 1;
  QTimer timer_;
  bool firing_ = false;
  bool soonWanted_ = false;
};

}  // namespace somorea::platform::qt
