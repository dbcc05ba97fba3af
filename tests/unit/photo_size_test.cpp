#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/photo_size.h"
#include "platform/types.h"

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

// What a slot's stored sizes stand for on this screen. Sizes are twips of the dpi they were
// written at; the note beside photo.ini says what they meant, for those very sizes only.
TEST(PhotoSize, StoredSizesStandForThePixelsTheyWereWrittenFor) {
  const SizeNote fitted100{1530, 1230, {}};     // a 100 × 80 photo hung at 96 dpi
  const SizeNote wheel80{1230, 990, {80, 64}};  // and made 80 × 64 by the wheel there
  const SizeNote fitted240{3630, 2430, {}};     // a 240 × 160 photo hung at 96 dpi
  struct Case {
    std::int16_t width, height;
    std::optional<SizeNote> note;
    PixelSize hanging;
    double dpi;
    std::optional<PixelSize> stands;
  };
  for (const Case c : {
           // The Windows program: hung at 96 dpi, then started at 144, 120 and 96 again.
           Case{1530, 1230, fitted100, {100, 80}, 96, PixelSize{100, 80}},
           {1530, 1230, fitted100, {100, 80}, 144, PixelSize{100, 80}},
           {1530, 1230, fitted100, {100, 80}, 120, PixelSize{100, 80}},
           {1230, 990, wheel80, {100, 80}, 144, PixelSize{80, 64}},
           {1230, 990, wheel80, {100, 80}, 120, PixelSize{80, 64}},
           {1230, 990, wheel80, {100, 80}, 96, PixelSize{80, 64}},
           // Enlightenment's 75 dpi, 19.2 twips a pixel.
           {3630, 2430, fitted240, {240, 160}, 75, PixelSize{240, 160}},
           {3630, 2430, std::nullopt, {240, 160}, 75, PixelSize{240, 160}},  // 15 twips a pixel
           {4646, 3110, std::nullopt, {240, 160}, 75, PixelSize{240, 160}},  // written at 75
           // Without a note: the sizes at this dpi when they come back to the same numbers, else
           // the
           // fitted size stored at another dpi.
           {1530, 1230, std::nullopt, {100, 80}, 96, PixelSize{100, 80}},
           {1530, 1230, std::nullopt, {100, 80}, 120, PixelSize{100, 80}},  // not 126 × 100.5
           {1530, 1230, std::nullopt, {100, 80}, 144, PixelSize{100, 80}},  // not 151 × 121
           // Neither this dpi's nor the fitted size at any: they cannot be told.
           {984, 792, std::nullopt, {100, 80}, 120, PixelSize{80, 64}},  // a wheel size at 120
           {1230, 990, std::nullopt, {100, 80}, 120, std::nullopt},      // 80 × 64 at 96 dpi
           {1, 1, std::nullopt, {320, 240}, 96, std::nullopt},
           {9030, 9030, std::nullopt, {1400, 1050}, 120, std::nullopt},
           {9030, 9030, std::nullopt, {1400, 1050}, 96, PixelSize{600, 600}},  // by hand
           {3030, 2430, std::nullopt, {100, 80}, 96, PixelSize{200, 160}},     // larger by hand
           // A wheel size the screen no longer holds gives way to the fitted size.
           {1230, 990, wheel80, {60, 48}, 96, PixelSize{60, 48}},
           // A note for other sizes (photo.ini edited or written by another program) is none.
           {1529, 1212, fitted100, {100, 80}, 144, std::nullopt},
           {1530, 1230, wheel80, {100, 80}, 96, PixelSize{100, 80}},
           // The fitted size follows the screen it hangs on.
           {21030, 15780, SizeNote{21030, 15780, {}}, {1880, 1410}, 96, PixelSize{1880, 1410}},
       }) {
    const float t = platform::TwipsPerPixel(c.dpi);
    EXPECT_EQ(StoredFrameSize(c.width, c.height, c.note, c.hanging, t, t), c.stands)
        << c.width << "," << c.height << " at " << c.dpi << " dpi";
  }
}

TEST(PhotoSize, AFrameKeepsAWheelSizeAndIsRestoredAtItsStoredSize) {
  const PixelSize photo{4000, 3000};
  const PixelSize hanging{1400, 1050};
  struct Case {
    std::optional<PixelSize> stored;
    PixelSize kept, restored;
  };
  for (const Case c : {
           Case{PixelSize{1273, 955}, {1273, 955}, {1273, 955}},  // a wheel size
           {PixelSize{600, 600}, hanging, {600, 600}},            // by hand: kept at the start
           {PixelSize{1500, 1125}, hanging, {1500, 1125}},        // larger by hand too
           {PixelSize{1400, 1100}, hanging, {1400, 1100}},
           {PixelSize{0, 0}, hanging, hanging},  // no larger than the border
           {std::nullopt, hanging, hanging},     // written at another dpi
       }) {
    EXPECT_EQ(KeptSize(c.stored, photo, hanging), c.kept) << c.stored.value_or(PixelSize{-1, -1});
    EXPECT_EQ(RestoredSize(c.stored, hanging), c.restored) << c.stored.value_or(PixelSize{-1, -1});
  }
}

TEST(PhotoSize, NotesAsTextAndBack) {
  SizeNotes notes;
  notes[0] = SizeNote{1530, 1230, {}};
  notes[2] = SizeNote{-30, 32767, {80, 64}};
  notes[4] = SizeNote{0, 0, {}};
  const std::string text = WriteSizeNotes(notes);
  EXPECT_EQ(text, "1530 1230;;-30 32767 80 64;;0 0");
  EXPECT_EQ(ReadSizeNotes(text), notes);
  EXPECT_EQ(ReadSizeNotes(""), SizeNotes{});
  // A note that does not read whole is none; the others still are.
  for (const char* bad :
       {"1530", "1530 1230 80", "1530  1230", "1530 1230 ", " 1530 1230", "1530 1230 0 64",
        "1530 1230 80 -1", "40000 1230", "1530 12x30", "1530 1230 80 64 1", "+1530 1230"}) {
    const SizeNotes read = ReadSizeNotes(std::string(bad) + ";7 8");
    EXPECT_EQ(read[0], std::nullopt) << bad;
    EXPECT_EQ(read[1], (SizeNote{7, 8, {}})) << bad;
  }
  // More than five: the rest is not read.
  EXPECT_EQ(ReadSizeNotes("1 2;3 4;5 6;7 8;9 10;11 12")[4], (SizeNote{9, 10, {}}));
}

}  // namespace
}  // namespace somorea
