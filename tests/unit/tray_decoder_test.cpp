#include <gtest/gtest.h>

#include "platform/tray_icon_data.h"
#include "platform/types.h"
#include "tray/tray_menu.h"

namespace somorea::tray {
namespace {

using platform::PixelsToTwips;

// The screen's twips per pixel as the platforms form it from a whole dpi value.
float TwipsPerPixelAt(int dpi) { return static_cast<float>(1440.0 / dpi); }

// Every whole dpi from 96 to 288, and the dpi of Windows' scale steps: 7.5 twips per pixel at
// 192 dpi, 8.57… at 168, 13.09… at 110. Mouse messages 512 to 521 carried as
// X = message × twips per pixel, Y = 0.
TEST(TrayDecoder, EveryMessageDecodesExactlyAtEveryDpi) {
  for (int dpi = 96; dpi <= 288; ++dpi) {
    const float tpp = TwipsPerPixelAt(dpi);
    for (int message = 512; message <= 521; ++message) {
      const int n = TrayMessageNumber(PixelsToTwips(message, tpp), 0, tpp);
      ASSERT_EQ(n, message) << dpi << " dpi";
      EXPECT_EQ(OpensMenu(n),
                message == platform::WM_LBUTTONDOWN || message == platform::WM_RBUTTONDOWN)
          << message;
    }
  }
}

TEST(TrayDecoder, PointerOverTheWindowNeverOpensIt) {
  // Over Form1's client area (2610 by 3825 twips) X and Y are the pointer's place in twips. Its
  // top row has Y = 0 like a tray message, but below 284 dpi it is narrower than 513 pixels.
  for (int dpi = 96; dpi <= 288; ++dpi) {
    const float tpp = TwipsPerPixelAt(dpi);
    const int columns = static_cast<int>(2610 / tpp);
    const int rows = static_cast<int>(3825 / tpp);
    for (int y = dpi < 284 ? 0 : 1; y < rows; y += 7) {
      for (int x = 0; x < columns; ++x) {
        ASSERT_FALSE(
            OpensMenu(TrayMessageNumber(PixelsToTwips(x, tpp), PixelsToTwips(y, tpp), tpp)))
            << dpi << " dpi, " << x << "," << y;
      }
    }
  }
  // Dragged out of the window with the button held, the pointer is still no tray message.
  EXPECT_EQ(TrayMessageNumber(513 * 15, 15, 15), 0);
  EXPECT_EQ(TrayMessageNumber(516 * 12, -12, 12), 0);
}

TEST(TrayDecoder, OddValues) {
  EXPECT_EQ(TrayMessageNumber(7695.4f, 0, 15), 513);  // 513.03
  EXPECT_EQ(TrayMessageNumber(7702.5f, 0, 15), 514);  // 513.5, half to even
  EXPECT_EQ(TrayMessageNumber(-7695, 0, 15), -513);
  EXPECT_EQ(TrayMessageNumber(7695, 0, 0), 0);  // no twips per pixel to divide by
  EXPECT_EQ(TrayMessageNumber(7695, 0, -15), 0);
  EXPECT_EQ(TrayMessageNumber(1e20f, 0, 15), 0);  // beyond 32 bits
}

}  // namespace
}  // namespace somorea::tray
