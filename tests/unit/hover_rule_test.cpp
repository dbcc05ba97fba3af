#include "frames/hover_rule.h"

#include <gtest/gtest.h>

namespace somorea::frames {
namespace {

// A frame at Left 1500, Top 3000, 4500 × 3000 twips, at 15 twips per pixel: pixels 100 to 399
// across and 200 to 399 down.
TEST(HoverRule, BoundaryTable) {
  const FrameRect frame{1500, 3000, 4500, 3000};
  struct Case {
    int x, y;
    bool inside;
  };
  for (const Case c : {Case{99, 300, false},
                       {100, 300, false},
                       {101, 300, true},
                       {399, 300, true},
                       {400, 300, false},
                       {250, 200, false},
                       {250, 201, true},
                       {250, 399, true},
                       {250, 400, false},
                       {100, 200, false},
                       {399, 399, true}}) {
    EXPECT_EQ(PointerInside({c.x, c.y}, 15, 15, frame), c.inside) << c.x << "," << c.y;
  }
}

TEST(HoverRule, AOnePixelFrameNeverHides) {
  for (const FrameRect frame : {FrameRect{1500, 3000, 15, 3000}, FrameRect{1500, 3000, 4500, 15}}) {
    for (int x = 98; x <= 402; ++x) {
      for (int y = 198; y <= 402; y += 1) {
        ASSERT_FALSE(PointerInside({x, y}, 15, 15, frame)) << x << "," << y;
      }
    }
  }
}

TEST(HoverRule, NegativeCoordinatesCompareTheSameWay) {
  // Pixels -300 to -1 across and -200 to -1 down, on a screen left of and above the primary.
  const FrameRect frame{-4500, -3000, 4500, 3000};
  EXPECT_FALSE(PointerInside({-300, -100}, 15, 15, frame));  // leftmost column
  EXPECT_TRUE(PointerInside({-299, -100}, 15, 15, frame));
  EXPECT_TRUE(PointerInside({-1, -1}, 15, 15, frame));
  EXPECT_FALSE(PointerInside({0, -100}, 15, 15, frame));
  EXPECT_FALSE(PointerInside({-100, -200}, 15, 15, frame));  // top row
}

TEST(HoverRule, TwelveTwipsPerPixel) {
  const FrameRect frame{1200, 2400, 3600, 2400};  // pixels 100..399, 200..399
  EXPECT_FALSE(PointerInside({100, 300}, 12, 12, frame));
  EXPECT_TRUE(PointerInside({101, 300}, 12, 12, frame));
  EXPECT_TRUE(PointerInside({399, 399}, 12, 12, frame));
  EXPECT_FALSE(PointerInside({400, 300}, 12, 12, frame));
}

}  // namespace
}  // namespace somorea::frames
