#include "platform/qt/hover_clock.h"

#include <chrono>

namespace somorea::platform::qt {

namespace {

TickSchedule::Nanoseconds Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr TickSchedule::Nanoseconds kMillisecond = 1000000;
// The least time between a timer's ticks made at once: a pointer moving on over a vanished frame
// costs at most one tick per gap, and its leaving is answered within one gap.
constexpr TickSchedule::Nanoseconds kSoonGap = 20 * kMillisecond;

}  // namespace

HoverClock::HoverClock(std::function<bool()> mayRest) : mayRest_(std::move(mayRest)) {
  // Precise: a coarse timer may come up to 5 % of its interval late. The grid already puts
  // every frame's tick into one wake-up.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

TickSchedule::Id HoverClock::add(std::function<void()> onTick, std::function<Haste()> haste) {
  const TickSchedule::Id id = nextId_++;
  timers_[id] = Timer{std::move(onTick), std::move(haste)};
  return id;
}

void HoverClock::remove(TickSchedule::Id id) {
  schedule_.stop(id);
  timers_.erase(id);
  arm();
}

void HoverClock::start(TickSchedule::Id id, int intervalMilliseconds) {
  schedule_.start(id, intervalMilliseconds * kMillisecond, Now());
  arm();
}

void HoverClock::stop(TickSchedule::Id id) {
  schedule_.stop(id);
  arm();
}

void HoverClock::wake() {
  schedule_.wake(Now());
  arm();
}

void HoverClock::pointerMoved() {
  const TickSchedule::Nanoseconds now = Now();
  schedule_.wake(now);
  for (const auto& [id, timer] : timers_) {
    if (hasteOf(id) != Haste::kGrid) schedule_.hasten(id, now, kSoonGap);
  }
  arm();
}

void HoverClock::fire() {
  firing_ = true;
  // Qt's timers count whole milliseconds: a wake-up up to one early still serves its grid point.
  for (const TickSchedule::Id id : schedule_.due(Now(), kMillisecond)) {
    // An earlier tick of this wake may have stopped or removed it.
    const auto timer = timers_.find(id);
    if (timer == timers_.end() || !schedule_.running(id)) continue;
    schedule_.beginTick(id);
    const std::function<void()> onTick = timer->second.onTick;
    if (onTick) onTick();
    schedule_.endTick(id, Now(), mayRest_ && mayRest_());
  }
  firing_ = false;
  arm();
}

void HoverClock::arm() {
  if (firing_) return;  // armed once the wake's ticks are over
  updateEveryMoveWanted();
  const std::optional<TickSchedule::Nanoseconds> next = schedule_.nextWake();
  if (!next) {
    timer_.stop();
    return;
  }
  const TickSchedule::Nanoseconds wait = *next - Now();
  const auto milliseconds =
      wait <= 0 ? 0 : static_cast<int>((wait + kMillisecond - 1) / kMillisecond);
  timer_.start(milliseconds);
}

HoverClock::Haste HoverClock::hasteOf(TickSchedule::Id id) const {
  const auto timer = timers_.find(id);
  if (timer == timers_.end() || !timer->second.haste || !schedule_.running(id)) {
    return Haste::kGrid;
  }
  return timer->second.haste();
}

void HoverClock::updateEveryMoveWanted() {
  bool wanted = false;
  for (const auto& [id, timer] : timers_) {
    if (hasteOf(id) == Haste::kEveryMove) {
      wanted = true;
      break;
    }
  }
  if (wanted == everyMoveWanted_) return;
  everyMoveWanted_ = wanted;
  if (onEveryMoveWantedChanged) onEveryMoveWantedChanged(wanted);
}

}  // namespace somorea::platform::qt
