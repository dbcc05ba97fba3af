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

}  // namespace

HoverClock::HoverClock(std::function<bool()> mayRest) : mayRest_(std::move(mayRest)) {
  // Precise: a coarse timer may come up to 5 % of its interval late. The grid already puts
  // every frame's tick into one wake-up.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

TickSchedule::Id HoverClock::add(std::function<void()> onTick) {
  const TickSchedule::Id id = nextId_++;
  ticks_[id] = std::move(onTick);
  return id;
}

void HoverClock::remove(TickSchedule::Id id) {
  schedule_.stop(id);
  ticks_.erase(id);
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

void HoverClock::fire() {
  firing_ = true;
  // Qt's timers count whole milliseconds: a wake-up up to one early still serves its grid point.
  for (const TickSchedule::Id id : schedule_.due(Now(), kMillisecond)) {
    // An earlier tick of this wake may have stopped or removed it.
    const auto tick = ticks_.find(id);
    if (tick == ticks_.end() || !schedule_.running(id)) continue;
    schedule_.beginTick(id);
    const std::function<void()> onTick = tick->second;
    if (onTick) onTick();
    schedule_.endTick(id, Now(), mayRest_ && mayRest_());
  }
  firing_ = false;
  arm();
}

void HoverClock::arm() {
  if (firing_) return;  // armed once the wake's ticks are over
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

}  // namespace somorea::platform::qt
