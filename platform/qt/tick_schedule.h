// When the frames' hover timers tick, and when they need not wake the program at all.
//
// Every timer ticks on one grid shared by all timers of its interval: the multiples of the
// interval on the monotonic clock. Five frames' 50 ms timers so cost one wake-up, not five, and
// a tick is never late by a timer's rounding. A timer's first tick comes within one interval of
// its start, and its ticks are one interval apart, so whatever a tick decides is decided within
// one interval of the change that calls for it.
//
// A hover tick reads only what can change through the pointer, the frames and the screen. When
// the caller can hear of every such change (it calls wake()), a tick that saw no change while it
// ran leaves its timer resting: the timer's grid points pass without a wake-up until the next
// change, and its next tick is the first grid point after that change, the very tick that would
// have seen it had the timer woken all along.
//
// Pure: the time is handed in, in nanoseconds of any monotonic clock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace somorea::platform::qt {

class TickSchedule {
 public:
  using Id = std::uint64_t;
  using Nanoseconds = std::int64_t;

  // Starts a timer (or starts it again): its first tick is the first grid point after now.
  void start(Id id, Nanoseconds interval, Nanoseconds now) {
    if (interval <= 0) interval = 1;
    timers_[id] = Entry{interval, FirstGridPointAfter(now, interval), false, 0, order_++};
  }
  void stop(Id id) { timers_.erase(id); }
  bool running(Id id) const { return timers_.count(id) != 0; }
  bool resting(Id id) const {
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second.resting;
  }

  // Something a tick reads may have changed at or before now: resting timers tick again from
  // the first grid point after now.
  void wake(Nanoseconds now) {
    ++changes_;
    for (auto& [id, entry] : timers_) {
      if (!entry.resting) continue;
      entry.resting = false;
      entry.next = FirstGridPointAfter(now, entry.interval);
    }
  }

  // The timers whose tick is due at now, in the order they were started. A tick may be made a
  // little early (by `early`, the caller's timer resolution): it still lies on its grid point.
  std::vector<Id> due(Nanoseconds now, Nanoseconds early = 0) const {
    std::vector<std::pair<std::uint64_t, Id>> found;
    for (const auto& [id, entry] : timers_) {
      if (!entry.resting && entry.next <= now + early) found.emplace_back(entry.order, id);
    }
    std::sort(found.begin(), found.end());
    std::vector<Id> ids;
    ids.reserve(found.size());
    for (const auto& [order, id] : found) ids.push_back(id);
    return ids;
  }

  // Around each due timer's tick: the tick's grid point is used up; the timer rests if it may
  // (the caller hears of every change) and nothing changed while the tick ran.
  void beginTick(Id id) {
    const auto it = timers_.find(id);
    if (it != timers_.end()) it->second.changesAtTick = changes_;
  }
  void endTick(Id id, Nanoseconds now, bool mayRest) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;  // stopped by its own tick
    Entry& entry = it->second;
    // A late tick skips the grid points it missed, as a timer that fires late does.
    entry.next = FirstGridPointAfter(std::max(now, entry.next), entry.interval);
    entry.resting = mayRest && entry.changesAtTick == changes_;
  }

  // When the program must next wake for a tick; none while every timer rests or none runs.
  std::optional<Nanoseconds> nextWake() const {
    std::optional<Nanoseconds> next;
    for (const auto& [id, entry] : timers_) {
      if (!entry.resting && (!next || entry.next < *next)) next = entry.next;
    }
    return next;
  }

  static Nanoseconds FirstGridPointAfter(Nanoseconds t, Nanoseconds interval) {
    // Floor division, so that times before the clock's zero fall on the same grid.
    Nanoseconds k = t / interval;
    if (k * interval > t) --k;
    return (k + 1) * interval;
  }

 private:
  struct Entry {
    Nanoseconds interval;
    Nanoseconds next;
    bool resting;
    std::uint64_t changesAtTick;
    std::uint64_t order;
  };
  std::map<Id, Entry> timers_;
  std::uint64_t changes_ = 0;
  std::uint64_t order_ = 0;
};

}  // namespace somorea::platform::qt
