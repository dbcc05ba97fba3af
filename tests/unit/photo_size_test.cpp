#include <gtest/gtest.h>

#include "app/photo_size.h"

namespace somorea::platform {
// Found by the test messages through the type's namespace.
std::ostream& operator<<(std::ostream& out, PixelSize s) {
  return out << s.width << "×" << s.height;
}
}  // namespace somorea::platform

namespace somorea {
namespace {

using platform::FitInside;

// Where a photo hangs: its own size when it fits, else the largest in its aspect that fits the
// 16-bit size fields and the screen's work area.
TEST(PhotoSize, HangingSizeTable) {
  struct Case {
    PixelSize picture;
    float tpp;
    PixelSize area;  // empty: only the size fields bound it
    PixelSize hanging;
  };
  for (const Case c : {
           Case{{320, 240}, 15, {1920, 1050}, {320, 240}},  // fits as it is
           {{1920, 1050}, 15, {1920, 1050}, {1920, 1050}},  // exactly the area
           {{2182, 2182}, 15, {}, {2182, 2182}},            // exactly the size fields
           {{2183, 100}, 15, {}, {2182, 100}},              // one pixel over them
           {{2728, 2728}, 12, {}, {2728, 2728}},            // their limit at 12
           {{2729, 2729}, 12, {}, {2728, 2728}},
           {{4000, 3000}, 15, {1920, 1050}, {1400, 1050}},   // 12 MP on a full-HD screen
           {{4000, 3000}, 15, {3200, 1675}, {2182, 1637}},   // bounded by the fields
           {{4000, 3000}, 12, {3200, 1675}, {2233, 1675}},   // by the screen at 12
           {{3000, 4000}, 15, {1920, 1050}, {788, 1050}},    // portrait, upright
           {{12000, 9000}, 12, {2560, 1410}, {1880, 1410}},  // 108 MP
           {{12000, 2000}, 15, {1920, 1050}, {1920, 320}},   // panorama
           {{100, 5000}, 15, {}, {44, 2182}},                // a tall strip
           {{1, 40000}, 15, {1920, 1050}, {1, 1050}},        // never below one pixel
       }) {
    const PixelSize hanging = HangingSize(c.picture, c.tpp, c.tpp, c.area);
    EXPECT_EQ(hanging, c.hanging) << c.picture << " at " << c.tpp << " on " << c.area;
    // Whatever hangs can be stored.
    EXPECT_TRUE(StoredSide(hanging.width, c.tpp).has_value()) << c.picture;
    EXPECT_TRUE(StoredSide(hanging.height, c.tpp).has_value()) << c.picture;
  }
}

TEST(PhotoSize, StoredSidesAreTheFramePlusTwoPixelsInTwips) {
  EXPECT_EQ(LargestSide(15), 2182);
  EXPECT_EQ(LargestSide(12), 2728);
  EXPECT_EQ(StoredSide(200, 15), 3030);
  EXPECT_EQ(StoredSide(2182, 15), 32760);
  EXPECT_EQ(StoredSide(2183, 15), std::nullopt);
  EXPECT_EQ(StoredSide(2728, 12), 32760);
  EXPECT_EQ(FrameSide(3030, 15), 200);
  EXPECT_EQ(FrameSide(32760, 12), 2728);
  EXPECT_EQ(FrameSide(0, 15), -2);
}

// A size the rule gave, fitted again, comes back as it was: a frame sized by the rule shows its
// picture without resampling it.
TEST(PhotoSize, FittingIntoAFittedSizeChangesNothing) {
  for (const PixelSize picture : {PixelSize{4000, 3000},
                                  {3000, 4000},
                                  {4032, 3024},
                                  {1234, 567},
                                  {567, 1234},
                                  {12000, 2000},
                                  {7, 5000}}) {
    for (int w = 40; w <= 2400; w += 37) {
      for (const int h : {30, 111, 480, 1050, 1637, 2182}) {
        const PixelSize fitted = FitInside(picture, {w, h});
        EXPECT_TRUE(fitted.within({w, h})) << picture << " in " << w << "×" << h;
        EXPECT_EQ(FitInside(picture, fitted), fitted) << picture << " in " << w << "×" << h;
      }
    }
  }
  EXPECT_EQ(FitInside({320, 240}, {}), (PixelSize{320, 240}));  // no box: the whole picture
}

TEST(PhotoSize, TheWheelStepsByAboutATenthInTheAspectWithinItsLimits) {
  const PixelSize photo{4000, 3000};
  const PixelSize hanging{1400, 1050};
  struct Case {
    PixelSize frame;
    int turn;
    PixelSize next;
  };
  for (const Case c : {
           Case{hanging, -120, {1273, 955}},  // one notch down
           {{1273, 955}, 120, hanging},       // and back up
           {hanging, 120, hanging},           // never beyond the hanging size
           {hanging, -360, {1052, 789}},      // three notches at once
           {hanging, -60, {1335, 1001}},      // half a notch (a fine wheel)
           {hanging, -120 * 60, {43, 32}},    // never below 32 pixels on the short side
           {{43, 32}, -120, {43, 32}},
           {{1400, 700}, 120, {1027, 770}},  // a hand-made size: from the picture it shows
       }) {
    EXPECT_EQ(WheelSize(c.frame, photo, hanging, c.turn), c.next) << c.frame << " " << c.turn;
  }
  // A picture already small on its short side stays as it is.
  EXPECT_EQ(WheelSize({40, 20}, {40, 20}, {40, 20}, -120), (PixelSize{40, 20}));
  EXPECT_EQ(SmallestSize({3000, 4000}, {788, 1050}), (PixelSize{32, 43}));
}

TEST(PhotoSize, AStoredSizeIsKeptOnlyWhenTheWheelCouldHaveGivenIt) {
  const PixelSize photo{4000, 3000};
  const PixelSize hanging{1400, 1050};
  for (const PixelSize wheel : {PixelSize{1400, 1050}, {1273, 955}, {1052, 789}, {43, 32}}) {
    EXPECT_TRUE(IsWheelSize(wheel, photo, hanging)) << wheel;
  }
  for (const PixelSize other : {PixelSize{1400, 900}, {2000, 1500}, {20, 15}, {0, 0}}) {
    EXPECT_FALSE(IsWheelSize(other, photo, hanging)) << other;
  }
}

}  // namespace
}  // namespace somorea
