// Start-up: restoring the layout from photo.ini.
#include "fixture.h"

namespace somorea::testing {
namespace {

TEST(Startup, WorkedExampleRestoresTheFrameAtItsPlaceAndSize) {
  for (float tpp : {15.0f, 12.0f}) {
    Session run(tpp);
    run.desktop.addPicture("/p/cat.jpg", 200, 150);
    const int w = static_cast<int>((200 + 2) * tpp);
    const int h = static_cast<int>((150 + 2) * tpp);
    run.writeIni("1,\"/p/cat.jpg\"," + std::to_string(static_cast<int>(40 * tpp)) + "," +
                 std::to_string(static_cast<int>(96 * tpp)) + "," + std::to_string(w) + "," +
                 std::to_string(h) + "\r\n");
    run.start();
    SimFrameWindow* f = run.frame(1);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible());
    EXPECT_EQ(f->state.rect.left, 96) << tpp;
    EXPECT_EQ(f->state.rect.top, 40) << tpp;
    EXPECT_EQ(f->state.rect.width, 200) << tpp;
    EXPECT_EQ(f->state.rect.height, 150) << tpp;
    EXPECT_FALSE(f->state.topmost);
    EXPECT_FALSE(f->timer().enabled());
    EXPECT_EQ(f->timer().interval(), 50);
    ASSERT_NE(f->picture(), nullptr);
    EXPECT_EQ(f->picture()->widthPixels(), 200);
    EXPECT_FALSE(run.form1Window().visible());
    EXPECT_TRUE(run.trayIconPresent());
    EXPECT_FALSE(run.form1().menu->visible());
    EXPECT_TRUE(run.form1().menu2->visible());
    // Form1 has not been activated: the tray's items are still enabled.
    EXPECT_TRUE(run.form1().m1->enabled());
    EXPECT_TRUE(run.form1().m3->enabled());
    EXPECT_TRUE(run.form1().m4->enabled());
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(run.frame(n), nullptr) << n;
  }
}

TEST(Startup, WithoutPhotoIniEverySlotIsEmptyAndForm1IsShownCentred) {
  Session run;
  App& app = run.start();
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(app.Slots.ShowFlag(n), 0);
    EXPECT_EQ(app.Slots.PhotoPath(n), "");
    EXPECT_EQ(run.frame(n), nullptr);
  }
  SimFormWindow& f1 = run.form1Window();
  EXPECT_TRUE(f1.visible());
  EXPECT_EQ(f1.state.rect.left, (1920 - f1.state.rect.width) / 2);
  EXPECT_EQ(f1.state.rect.top, (1080 - f1.state.rect.height) / 2);
  EXPECT_EQ(app.StartDir, kDir);
  // Shown, so activated: only "終了" is left enabled among the operations.
  EXPECT_FALSE(run.form1().m1->enabled());
  EXPECT_FALSE(run.form1().m3->enabled());
  EXPECT_FALSE(run.form1().m4->enabled());
  EXPECT_TRUE(run.form1().mend->enabled());
  EXPECT_TRUE(run.trayIconPresent());
}

TEST(Startup, TrayRecordAsTheShellExpectsIt) {
  Session run;
  App& app = run.start();
  const platform::TrayIconData& t = app.TrayIconData;
  EXPECT_EQ(t.cbSize, 88u);
  EXPECT_EQ(t.hWnd, run.form1Window().hWnd());
  EXPECT_EQ(t.uID, 1u);
  EXPECT_EQ(t.uFlags, 7u);
  EXPECT_EQ(t.uCallbackMessage, 512u);
  EXPECT_EQ(t.hIcon, run.form1Window().icon());
  EXPECT_STREQ(t.szTip, "ソモレア");
}

TEST(Startup, OnlyShowFlagOneRestoresAndEveryRecordIsKept) {
  Session run;
  run.desktop.addPicture("/p/a.jpg", 100, 50);
  run.desktop.addPicture("/p/b.gif", 30, 20);
  run.writeIni(
      "0,\"/p/a.jpg\",100,200,1530,780\r\n"
      "2,\"/p/b.gif\",300,400,480,330\r\n"
      "1,\"\",-450,99990,3030,2280\r\n"
      "1,\"/p/b.gif\",-32768,32767,480,330\r\n"
      "255,\"/p/a.jpg\",0,0,1530,780\r\n");
  App& app = run.start();
  EXPECT_EQ(run.frame(1), nullptr);
  EXPECT_EQ(run.frame(2), nullptr);
  EXPECT_EQ(app.Slots.ShowFlag(2), 2);
  EXPECT_EQ(app.Slots.ShowFlag(5), 255);
  EXPECT_EQ(app.Slots.PhotoPath(2), "/p/b.gif");
  EXPECT_EQ(app.Slots.PhotoWidth(2), 480);
  // An empty path with the mark gives an empty frame, placed and sized from its record; a
  // place far right beyond 16 bits stays where it was.
  SimFrameWindow* empty = run.frame(3);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->visible());
  EXPECT_EQ(empty->picture(), nullptr);
  EXPECT_EQ(empty->top(), -450);
  EXPECT_EQ(empty->left(), 99990);  // 6666 pixels: a whole pixel at 15 twips
  EXPECT_EQ(empty->width(), 3000);
  EXPECT_EQ(empty->height(), 2250);
  SimFrameWindow* far = run.frame(4);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->state.rect.top, -2185);  // -32768 / 15, rounded to a pixel
  EXPECT_EQ(far->state.rect.left, 2184);
  EXPECT_FALSE(run.form1Window().visible());
}

TEST(Startup, MissingOrBrokenPicturesAreSkippedAndKept) {
  Session run;
  run.desktop.addPicture("/p/ok.jpg", 10, 10);
  run.writeIni(
      "1,\"/p/gone.jpg\",0,0,180,180\r\n"
      "1,\"/p/ok.jpg\",15,15,180,180\r\n"
      "1,\"/p/notes.txt\",0,0,180,180\r\n");
  App& app = run.start();
  EXPECT_EQ(run.frame(1), nullptr);
  EXPECT_NE(run.frame(2), nullptr);
  EXPECT_EQ(run.frame(3), nullptr);
  EXPECT_EQ(app.Slots.PhotoPath(1), "/p/gone.jpg");
  EXPECT_EQ(app.Slots.ShowFlag(1), 1);
  EXPECT_FALSE(run.form1Window().visible());

  // Only broken pictures marked: nothing restored, so Form1 is the way in.
  Session only;
  only.writeIni("1,\"/p/gone.jpg\",0,0,180,180\r\n");
  only.start();
  EXPECT_TRUE(only.form1Window().visible());
}

TEST(Startup, DamagedRecordsKeepTheirSlotsInitial) {
  Session run;
  run.desktop.addPicture("/p/ok.jpg", 10, 10);
  run.writeIni(
      "1,\"/p/ok.jpg\",abc,0,180,180\r\n"    // a number that is none
      "300,\"/p/ok.jpg\",0,0,180,180\r\n"    // a mark beyond a byte
      "1,\"/p/ok.jpg\",0,0,40000,180\r\n"    // a size beyond 16 bits
      "1,\"/p/ok.jpg\"\r\n"                  // cut short
      "1,\"/p/ok.jpg\",30,30,180,180\r\n");  // sound
  App& app = run.start();
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(app.Slots.ShowFlag(n), 0) << n;
    EXPECT_EQ(app.Slots.PhotoPath(n), "") << n;
    // Slot 1's size is measured anew when Form1 loads.
    if (n > 1) {
      EXPECT_EQ(app.Slots.PhotoWidth(n), 0) << n;
    }
    EXPECT_EQ(run.frame(n), nullptr) << n;
  }
  EXPECT_NE(run.frame(5), nullptr);
}

TEST(Startup, StoredSizeWithinTheBorderNeverGivesAnEmptyWindow) {
  Session run;
  run.desktop.addPicture("/p/ok.jpg", 64, 48);
  run.writeIni(
      "1,\"/p/ok.jpg\",0,0,30,30\r\n"  // exactly the two border pixels
      "1,\"/p/ok.jpg\",0,0,0,-5\r\n"
      "1,\"\",0,0,0,0\r\n");
  run.start();
  for (int n = 1; n <= 2; ++n) {
    SimFrameWindow* f = run.frame(n);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->state.rect.width, 64) << n;
    EXPECT_EQ(f->state.rect.height, 48) << n;
  }
  SimFrameWindow* empty = run.frame(3);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width(), 4680);  // the design size
  EXPECT_EQ(empty->height(), 3195);
}

// What a backend decodes ahead is what Main then loads, each for the same size: a size of this
// dpi, a wheel size the user's notes keep, a size that cannot be told (the work area's box), an
// empty path; an unmarked slot is left out.
TEST(Startup, ThePhotosToDecodeAheadAreMainsLoadsAtTheirSizes) {
  Session run;
  run.desktop.available = {640, 400};
  run.desktop.addPicture("/p/a.jpg", 200, 150);
  run.desktop.addPicture("/p/b.jpg", 800, 600);
  run.writeIni(
      "1,\"/p/a.jpg\",0,0,3030,2280\r\n"
      "1,\"/p/b.jpg\",0,0,7530,5655\r\n"
      "1,\"/p/b.jpg\",0,0,0,0\r\n"
      "1,\"\",0,0,0,0\r\n"
      "0,\"/p/a.jpg\",0,0,3030,2280\r\n");
  run.desktop.userSettings["PhotoSizes/_2Fhome_2Fuser_2Fphotos_2Fphoto.ini"] =
      ";7530 5655 300 225;;;";
  run.app = std::make_unique<App>(run.desktop);
  const auto ahead = run.app->PhotosToHang();
  const std::vector<std::pair<std::string, PixelSize>> expected = {{"/p/a.jpg", {200, 150}},
                                                                   {"/p/b.jpg", {300, 225}},
                                                                   {"/p/b.jpg", {640, 400}},
                                                                   {"", {640, 400}}};
  EXPECT_EQ(ahead, expected);
  run.app->Main();
  // The frames' loads, in slot order; Form1's preview of slot one follows them.
  ASSERT_GE(run.desktop.loads.size(), ahead.size());
  EXPECT_EQ(decltype(ahead)(run.desktop.loads.begin(),
                            run.desktop.loads.begin() + static_cast<std::ptrdiff_t>(ahead.size())),
            ahead);
}

TEST(Startup, Form1LoadMeasuresSlotOneAgain) {
  Session run;
  run.desktop.addPicture("/p/a.jpg", 320, 240);
  run.writeIni("0,\"/p/a.jpg\",0,0,1,1\r\n");
  App& app = run.start();
  EXPECT_EQ(app.CurrentSlot, 1);
  EXPECT_EQ(app.Slots.PhotoWidth(1), 4830);
  EXPECT_EQ(app.Slots.PhotoHeight(1), 3630);
  EXPECT_EQ(run.form1().Label1->caption(), "320×240　ピクセル");
}

}  // namespace
}  // namespace somorea::testing
