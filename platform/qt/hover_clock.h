// The clock of the frames' hover timers on the real desktop: one precise wake-up for every timer
// due at a grid point, and none at all while the ticks could change nothing (see
// tick_schedule.h). What the ticks read is the pointer, the frames' geometry and visibility and
// the screen: whatever changes one of them calls wake(), and a move of the pointer calls
// pointerMoved(), which also brings the tick of a timer that wants it soon forward to at once.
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

  // How soon after a move of the pointer a timer wants its tick.
  enum class Haste {
    kGrid,       // at its grid point
    kFirstMove,  // at once when a move is heard of (the tracker hears the first after a rest)
    kEveryMove,  // at once after every move, also while the pointer goes on moving
  };
  // A timer's ticks call onTick; an id stays the timer's until it is destroyed. haste says, when
  // asked, how soon the timer wants its tick now.
  TickSchedule::Id add(std::function<void()> onTick, std::function<Haste()> haste = {});
  void remove(TickSchedule::Id id);
  void start(TickSchedule::Id id, int intervalMilliseconds);
  void stop(TickSchedule::Id id);
  bool running(TickSchedule::Id id) const { return schedule_.running(id); }

  // Something a tick reads may have changed.
  void wake();
  // The pointer may have moved: as wake(), and the timers that want a tick at once after a move
  // tick at once, at most one tick of each per gap.
  void pointerMoved();

  // Whether some running timer wants its tick after every move, so that every move must be
  // heard of; onEveryMoveWantedChanged runs whenever that changes.
  bool everyMoveWanted() const { return everyMoveWanted_; }
  std::function<void(bool)> onEveryMoveWantedChanged;

 private:
  void fire();
  void arm();
  Haste hasteOf(TickSchedule::Id id) const;
  void updateEveryMoveWanted();

  std::function<bool()> mayRest_;
  TickSchedule schedule_;
  struct Timer {
    std::function<void()> onTick;
    std::function<Haste()> haste;
  };
  std::map<TickSchedule::Id, Timer> timers_;
  TickSchedule::Id nextId_ = 1;
  QTimer timer_;
  bool firing_ = false;
  bool everyMoveWanted_ = false;
};

}  // namespace somorea::platform::qt
