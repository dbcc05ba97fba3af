#include <gtest/gtest.h>

#include "platform/tray_icon_data.h"
#include "tray/tray_menu.h"

namespace somorea::tray {
namespace {

// Mouse messages 512 to 521 carried as x = message × twips per pixel.
TEST(TrayDecoder, OnlyLeftAndRightPressesOpenTheMenu) {
  for (float tpp : {15.0f, 12.0f}) {
    for (int message = 512; message <= 521; ++message) {
      const int n = TrayMessageNumber(static_cast<float>(message * tpp), tpp);
      EXPECT_EQ(n, message) << tpp;
      EXPECT_EQ(OpensMenu(n),
                message == platform::WM_LBUTTONDOWN || message == platform::WM_RBUTTONDOWN)
          << message;
    }
  }
}

TEST(TrayDecoder, PointerColumnsOverTheWindowNeverOpenIt) {
  // Over Form1's own client area (2610 twips wide) X is the pointer in twips.
  for (float tpp : {15.0f, 12.0f, 6.0f}) {
    for (float x = 0; x <= 2610; x += tpp / 2) {
      ASSERT_FALSE(OpensMenu(TrayMessageNumber(x, tpp))) << x;
    }
  }
  EXPECT_EQ(TrayMessageNumber(7695.4f, 15), 513);  // 7695 / 15
  EXPECT_EQ(TrayMessageNumber(7709.5f, 15), 514);  // 7710 / 15, half to even
  EXPECT_EQ(TrayMessageNumber(-7695, 15), -513);   // truncated toward zero
  EXPECT_EQ(TrayMessageNumber(7695, 0.4f), 0);     // no twips per pixel to divide by
  EXPECT_EQ(TrayMessageNumber(1e20f, 15), 0);      // beyond 32 bits
}

}  // namespace
}  // namespace somorea::tray
