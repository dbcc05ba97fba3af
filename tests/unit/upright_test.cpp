#include "platform/win32/upright.h"

#include <gtest/gtest.h>

namespace somorea::platform::win32 {
namespace {

// A stored picture of 3 x 2 pixels, numbered in reading order:
//   1 2 3
//   4 5 6
const Pixels kStored{3, 2, {1, 2, 3, 4, 5, 6}};

struct Case {
  int orientation;
  Pixels shown;
};

TEST(Upright, EachOrientationShowsThePictureAsTheCameraSawIt) {
  // The stored top-left pixel (1) is seen where the EXIF numbering puts the 0th row and column.
  const Case cases[] = {
      {1, {3, 2, {1, 2, 3, 4, 5, 6}}}, {2, {3, 2, {3, 2, 1, 6, 5, 4}}},  // top-right
      {3, {3, 2, {6, 5, 4, 3, 2, 1}}},                                   // bottom-right
      {4, {3, 2, {4, 5, 6, 1, 2, 3}}},                                   // bottom-left
      {5, {2, 3, {1, 4, 2, 5, 3, 6}}},  // top-left, rows as columns
      {6, {2, 3, {4, 1, 5, 2, 6, 3}}},  // top-right: turned clockwise
      {7, {2, 3, {6, 3, 5, 2, 4, 1}}},  // bottom-right
      {8, {2, 3, {3, 6, 2, 5, 1, 4}}},  // bottom-left: turned anticlockwise
      {0, {3, 2, {1, 2, 3, 4, 5, 6}}},  // no tag's value: as stored
      {9, {3, 2, {1, 2, 3, 4, 5, 6}}},
  };
  for (const Case& c : cases) {
    const Pixels shown = Upright(kStored, c.orientation);
    EXPECT_EQ(shown.width, c.shown.width) << c.orientation;
    EXPECT_EQ(shown.height, c.shown.height) << c.orientation;
    EXPECT_EQ(shown.rows, c.shown.rows) << c.orientation;
  }
}

}  // namespace
}  // namespace somorea::platform::win32
