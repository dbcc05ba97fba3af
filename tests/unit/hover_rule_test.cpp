#include "frames/hover_rule.h"

#include <gtest/gtest.h>

namespace somorea::frames {
namespace {

using platform::PixelsToTwips;
using platform::TwipsPerPixel;

// A frame at Left 1500, Top 3000, 4500 × 3000 twips, at 15 twips per pixel: pixels 100 to 399
// across and 200 to 399 down.
TEST(HoverRule, BoundaryTable) {
  const FrameRect frame = PixelRect(1500, 3000, 4500, 3000, 15, 15);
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
    EXPECT_EQ(PointerInside({c.x, c.y}, frame), c.inside) << c.x << "," << c.y;
  }
}

TEST(HoverRule, AOnePixelFrameNeverHides) {
  for (const FrameRect frame : {FrameRect{100, 200, 1, 200}, FrameRect{100, 200, 300, 1}}) {
    for (int x = 98; x <= 402; ++x) {
      for (int y = 198; y <= 402; y += 1) {
        ASSERT_FALSE(PointerInside({x, y}, frame)) << x << "," << y;
      }
    }
  }
}

TEST(HoverRule, NegativeCoordinatesCompareTheSameWay) {
  // Pixels -300 to -1 across and -200 to -1 down, on a screen left of and above the primary.
  const FrameRect frame = PixelRect(-4500, -3000, 4500, 3000, 15, 15);
  EXPECT_FALSE(PointerInside({-300, -100}, frame));  // leftmost column
  EXPECT_TRUE(PointerInside({-299, -100}, frame));
  EXPECT_TRUE(PointerInside({-1, -1}, frame));
  EXPECT_FALSE(PointerInside({0, -100}, frame));
  EXPECT_FALSE(PointerInside({-100, -200}, frame));  // top row
}

// The frame's edges are its own pixels at every dpi, also where twips per pixel is no whole
// number: a frame whose geometry the window gives in twips of its pixels hides with the pointer
// on its last column and row and never one pixel beyond them, wherever it stands.
TEST(HoverRule, EdgesAreTheFramesPixelsAtEveryDpi) {
  for (const double dpi : {75.0, 96.0, 110.0, 120.0, 125.0, 144.0, 150.0, 168.0, 192.0, 240.0}) {
    const float t = TwipsPerPixel(dpi);
    for (int left = -40; left <= 1300; ++left) {
      for (const int top : {-17, 0, 1, 322, 777}) {
        const int w = 240;
        const int h = 160;
        const FrameRect frame = PixelRect(PixelsToTwips(left, t), PixelsToTwips(top, t),
                                          PixelsToTwips(w, t), PixelsToTwips(h, t), t, t);
        const auto at = [&](int x, int y) { return PointerInside({x, y}, frame); };
        ASSERT_FALSE(at(left + w, top + h - 1)) << dpi << " dpi, frame at " << left << "," << top;
        ASSERT_FALSE(at(left + w - 1, top + h)) << dpi << " dpi, frame at " << left << "," << top;
        ASSERT_FALSE(at(left, top + 1)) << dpi << " dpi, frame at " << left << "," << top;
        ASSERT_FALSE(at(left + 1, top)) << dpi << " dpi, frame at " << left << "," << top;
        ASSERT_TRUE(at(left + w - 1, top + h - 1))
            << dpi << " dpi, frame at " << left << "," << top;
        ASSERT_TRUE(at(left + 1, top + 1)) << dpi << " dpi, frame at " << left << "," << top;
      }
    }
  }
}

// The frame the fault was seen with: 240 × 160 pixels at (305,322) at 168 dpi.
TEST(HoverRule, APinnedFrameStaysWithThePointerOnePixelPastIt) {
  const float t = TwipsPerPixel(168);
  const FrameRect frame = PixelRect(PixelsToTwips(305, t), PixelsToTwips(322, t),
                                    PixelsToTwips(240, t), PixelsToTwips(160, t), t, t);
  EXPECT_FALSE(PointerInside({545, 402}, frame));
  EXPECT_FALSE(PointerInside({545, 400}, frame));
  EXPECT_FALSE(PointerInside({500, 482}, frame));
  EXPECT_TRUE(PointerInside({544, 481}, frame));
}

}  // namespace
}  // namespace somorea::frames
