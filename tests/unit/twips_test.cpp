/*
 * Pins down the conversion between twips and pixels: how TwipsToPixels rounds, that whole pixels
 * survive the way to twips and back, and that the factor is 1440 twips an inch divided by the dpi.
 */
#include <gtest/gtest.h>

#include "platform/types.h"

namespace somorea::platform {
namespace {

// Every backend converts through these two, so the simulation rounds as the real programs do.
TEST(Twips, ToPixelsRoundsToTheNearestPixelHalvesAwayFromZero) {
  struct Case {
    Twips twips;
    float perPixel;
    int pixels;
  };
  // The halves matter most: 7.5 / 15 is 0.5 and must give 1, where rounding half to even would
  // give 0. 3195 / 12 is 266.25 and gives 266.
  for (const Case c : {Case{4680, 15, 312},
                       {3195, 15, 213},
                       {7, 15, 0},
                       {7.5f, 15, 1},
                       {-7.5f, 15, -1},
                       {22.5f, 15, 2},
                       {3195, 12, 266},
                       {6, 12, 1},
                       {3847.5f, 7.5f, 513},
                       {-15, 15, -1},
                       {32767, 15, 2184}}) {
    EXPECT_EQ(TwipsToPixels(c.twips, c.perPixel), c.pixels) << c.twips << " / " << c.perPixel;
  }
}

TEST(Twips, PixelsBackToTwipsAreExactAndRoundTrip) {
  // 1440 / 168 is 8.571… and has no exact float, so this factor shows that the small error is
  // rounded away on the way back.
  for (const float perPixel : {15.0f, 12.0f, 10.0f, 1440.0f / 168, 7.5f}) {
    for (const int pixels : {0, 1, 2, 213, 312, 1919, -40, 2182}) {
      const Twips twips = PixelsToTwips(pixels, perPixel);
      EXPECT_EQ(TwipsToPixels(twips, perPixel), pixels) << pixels << " at " << perPixel;
    }
  }
  EXPECT_EQ(PixelsToTwips(302, 15), 4530);
  EXPECT_EQ(PixelsToTwips(302, 7.5f), 2265);
}

TEST(Twips, PerPixelFollowsTheScreensDotsPerInch) {
  EXPECT_EQ(TwipsPerPixel(96), 15.0f);
  EXPECT_EQ(TwipsPerPixel(120), 12.0f);
  EXPECT_EQ(TwipsPerPixel(144), 10.0f);
}

}  // namespace
}  // namespace somorea::platform
