#include "platform/x11/far_rest.h"

#include <gtest/gtest.h>

#include <string>

namespace somorea::platform::qt::far_rest {
namespace {

// Two frames of ours side by side, each in a window manager's frame of its own (the root's
// children 1 and 2), above the desktop (child 0).
const Rect kLeft{100, 100, 300, 200};
const Rect kRight{500, 100, 300, 200};

std::vector<Stacked> Desk() { return {{{0, 0, 1600, 1000}, true}, {kLeft, true}, {kRight, true}}; }

std::vector<Ours> Frames() { return {{kLeft, 1}, {kRight, 2}}; }

TEST(FarRest, ThePointerMustBeAwayFromEveryWindowOfOurs) {
  struct Case {
    int x, y;
    bool rests;
    std::string where;
  };
  for (const Case& c : std::vector<Case>{
           {50, 50, true, "far above and left"},
           {450, 200, true, "between the two"},
           {1200, 800, true, "far right"},
           {98, 200, true, "two pixels left of the left one"},
           {99, 200, false, "one pixel left of it: within the margin"},
           {100, 200, false, "on its leftmost column"},
           {250, 200, false, "inside it"},
           {799, 299, false, "on the right one's bottom-right pixel"},
           {800, 300, false, "diagonally next to it"},
           {801, 301, true, "two pixels off its corner"},
       }) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(MayRest(c.x, c.y, Frames(), Desk(), 1), c.rests);
  }
}

TEST(FarRest, AnotherWindowAboveAFrameKeepsTheTicksAwake) {
  // Someone else's window over a corner of the left frame would take the entry there.
  std::vector<Stacked> stack = Desk();
  stack.push_back({{350, 250, 200, 200}, true});
  EXPECT_FALSE(MayRest(1200, 800, Frames(), stack, 1));
  // Not when it is unmapped, beside the frames, or below them.
  stack.back().viewable = false;
  EXPECT_TRUE(MayRest(1200, 800, Frames(), stack, 1));
  stack.back() = {{900, 100, 200, 200}, true};
  EXPECT_TRUE(MayRest(1200, 800, Frames(), stack, 1));
  std::vector<Stacked> below = Desk();
  below.insert(below.begin() + 1, Stacked{{350, 250, 200, 200}, true});
  EXPECT_TRUE(MayRest(1200, 800, {{kLeft, 2}, {kRight, 3}}, below, 1));
}

TEST(FarRest, AFrameOfOursAboveAnotherIsHeardItselfWhereItCoversAllTheOverlap) {
  // The right frame moved over the left one's right half: entering the overlap enters it.
  const Rect over{250, 150, 300, 200};
  std::vector<Stacked> stack = Desk();
  stack[2].rect = over;
  EXPECT_TRUE(MayRest(1200, 800, {{kLeft, 1}, {over, 2}}, stack, 1));
  // The window manager's frame around it is larger than our window: its border over the left
  // frame is no window of ours.
  stack[2].rect = over.grown(4);
  EXPECT_FALSE(MayRest(1200, 800, {{kLeft, 1}, {over, 2}}, stack, 1));
}

TEST(FarRest, NothingToHearOrAWindowNotFoundInTheStack) {
  EXPECT_FALSE(MayRest(1200, 800, {}, Desk(), 1));
  EXPECT_FALSE(MayRest(1200, 800, {{kLeft, 1}, {kRight, 7}}, Desk(), 1));
}

}  // namespace
}  // namespace somorea::platform::qt::far_rest
