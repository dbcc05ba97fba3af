#include "platform/qt/tick_schedule.h"

#include <gtest/gtest.h>

namespace somorea::platform::qt {
namespace {

constexpr TickSchedule::Nanoseconds kMs = 1000000;
constexpr TickSchedule::Nanoseconds kInterval = 50 * kMs;

// One tick of every due timer at `now`; `changeDuring` says a change came while they ran.
std::vector<TickSchedule::Id> Tick(TickSchedule& s, TickSchedule::Nanoseconds now, bool mayRest,
                                   bool changeDuring = false) {
  const auto due = s.due(now);
  for (const auto id : due) {
    s.beginTick(id);
    if (changeDuring) s.wake(now);
    s.endTick(id, now, mayRest);
  }
  return due;
}

TEST(TickSchedule, TimersShareOneGridAndTickWithinOneIntervalOfTheirStart) {
  TickSchedule s;
  s.start(1, kInterval, 1003 * kMs);
  s.start(2, kInterval, 1041 * kMs);
  // Both first at 1050 ms: one wake-up for the two, in the order they were started.
  EXPECT_EQ(s.nextWake(), 1050 * kMs);
  EXPECT_TRUE(s.due(1049 * kMs).empty());
  EXPECT_EQ(Tick(s, 1050 * kMs, false), (std::vector<TickSchedule::Id>{1, 2}));
  // Then every interval, on the grid, even when a wake-up comes late.
  EXPECT_EQ(s.nextWake(), 1100 * kMs);
  EXPECT_EQ(Tick(s, 1103 * kMs, false).size(), 2u);
  EXPECT_EQ(s.nextWake(), 1150 * kMs);
  // A wake-up long overdue skips the grid points it missed instead of ticking for each.
  EXPECT_EQ(Tick(s, 1262 * kMs, false).size(), 2u);
  EXPECT_EQ(s.nextWake(), 1300 * kMs);
  // Started on a grid point: a whole interval to the first tick.
  TickSchedule t;
  t.start(3, kInterval, 2000 * kMs);
  EXPECT_TRUE(t.due(2000 * kMs).empty());
  EXPECT_EQ(t.due(2050 * kMs), (std::vector<TickSchedule::Id>{3}));
}

TEST(TickSchedule, EarlyWakeUpServesItsGridPointOnly) {
  TickSchedule s;
  s.start(1, kInterval, 0);
  EXPECT_TRUE(s.due(49 * kMs + 500000).empty());
  EXPECT_EQ(s.due(49 * kMs + 500000, kMs), (std::vector<TickSchedule::Id>{1}));
  s.beginTick(1);  // early, still the 50 ms tick
  s.endTick(1, 49 * kMs + 500000, false);
  // Not due again at once: the next one is the next grid point.
  EXPECT_EQ(s.nextWake(), 100 * kMs);
}

TEST(TickSchedule, RestsUntilWokenAndThenTicksAtTheGridPointAfterTheChange) {
  TickSchedule s;
  s.start(1, kInterval, 0);
  s.start(2, kInterval, 10 * kMs);
  Tick(s, 50 * kMs, true);
  EXPECT_TRUE(s.resting(1));
  EXPECT_TRUE(s.resting(2));
  EXPECT_EQ(s.nextWake(), std::nullopt);  // no wake-up at all
  EXPECT_TRUE(s.due(10000 * kMs).empty());
  // The pointer moves at 1234 ms: the tick that sees it is the one at 1250 ms.
  s.wake(1234 * kMs);
  EXPECT_EQ(s.nextWake(), 1250 * kMs);
  EXPECT_EQ(Tick(s, 1250 * kMs, true).size(), 2u);
  EXPECT_EQ(s.nextWake(), std::nullopt);
  // A change on a grid point is for the next one.
  s.wake(1300 * kMs);
  EXPECT_EQ(s.nextWake(), 1350 * kMs);
}

TEST(TickSchedule, ATickThatSawAChangeOrMayNotRestKeepsTicking) {
  TickSchedule s;
  s.start(1, kInterval, 0);
  // Its own change (a frame hidden) or the pointer heard moving while it ran.
  Tick(s, 50 * kMs, true, true);
  EXPECT_FALSE(s.resting(1));
  EXPECT_EQ(s.nextWake(), 100 * kMs);
  // The tick after that sees nothing new, and rests.
  Tick(s, 100 * kMs, true);
  EXPECT_TRUE(s.resting(1));
  // Without word of every move, every grid point is a tick.
  s.wake(120 * kMs);
  for (int k = 3; k <= 6; ++k) {
    EXPECT_EQ(Tick(s, k * kInterval, false).size(), 1u);
    EXPECT_EQ(s.nextWake(), (k + 1) * kInterval);
  }
}

TEST(TickSchedule, StoppedTimersNeitherTickNorWakeAndStartAgainAfresh) {
  TickSchedule s;
  s.start(1, kInterval, 0);
  s.start(2, kInterval, 0);
  Tick(s, 50 * kMs, true);
  s.stop(1);
  s.wake(60 * kMs);
  EXPECT_EQ(s.due(100 * kMs), (std::vector<TickSchedule::Id>{2}));
  EXPECT_FALSE(s.running(1));
  // A tick that stops its own timer leaves it stopped.
  s.beginTick(2);
  s.stop(2);
  s.endTick(2, 100 * kMs, true);
  EXPECT_FALSE(s.running(2));
  EXPECT_EQ(s.nextWake(), std::nullopt);
  // Started again while resting: not resting, first tick within one interval.
  s.start(1, kInterval, 130 * kMs);
  EXPECT_FALSE(s.resting(1));
  EXPECT_EQ(s.nextWake(), 150 * kMs);
}

TEST(TickSchedule, GridHoldsBeforeTheClocksZero) {
  EXPECT_EQ(TickSchedule::FirstGridPointAfter(-1, 50), 0);
  EXPECT_EQ(TickSchedule::FirstGridPointAfter(-50, 50), 0);
  EXPECT_EQ(TickSchedule::FirstGridPointAfter(-51, 50), -50);
  EXPECT_EQ(TickSchedule::FirstGridPointAfter(0, 50), 50);
  EXPECT_EQ(TickSchedule::FirstGridPointAfter(49, 50), 50);
}

}  // namespace
}  // namespace somorea::platform::qt
