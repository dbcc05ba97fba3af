// Hanging the current slot's photo and taking all photos down from the settings window.
#include "fixture.h"

namespace somorea::testing {
namespace {

class HangRemove : public ::testing::Test {
 protected:
  void SetUp() override {
    run.desktop.addPicture("/p/a.jpg", 320, 240);
    run.desktop.addPicture("/p/b.gif", 64, 48);
    run.start();
  }
  void hang(const std::string& slot, const std::string& path) {
    if (!run.form1Window().visible()) run.form1Window().show();
    run.combo().select(slot);
    run.choosePhoto(path);
    run.button(run.form1().Command2).click();
  }
  Session run;
};

TEST_F(HangRemove, HangingIntoANeverShownFrame) {
  hang("2", "/p/a.jpg");
  SimFrameWindow* f = run.frame(2);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->visible());
  EXPECT_EQ(f->state.rect.left, run.desktop.defaultPlace().x);
  EXPECT_EQ(f->state.rect.top, run.desktop.defaultPlace().y);
  EXPECT_EQ(f->state.rect.width, 320);
  EXPECT_EQ(f->state.rect.height, 240);
  // The preview keeps only what it shows; the frame gets every pixel it shows.
  EXPECT_EQ(run.form1().Image1->picture()->keptSize(), (platform::PixelSize{155, 116}));
  EXPECT_EQ(f->picture()->keptSize(), (platform::PixelSize{320, 240}));
  EXPECT_EQ(f->picture()->sourcePath(), "/p/a.jpg");
  EXPECT_FALSE(run.form1Window().visible());
  EXPECT_TRUE(run.form1().m1->enabled());
  EXPECT_TRUE(run.form1().m3->enabled());
  EXPECT_TRUE(run.form1().m4->enabled());
  EXPECT_EQ(run.app->Slots.ShowFlag(2), 0);  // hanging never marks the slot
}

TEST_F(HangRemove, HangingAgainKeepsPlacePinAndTimer) {
  hang("2", "/p/a.jpg");
  SimFrameWindow* f = run.frame(2);
  f->setLeft(6000);
  run.desktop.movePointer(401, 40);
  run.desktop.pressButton(platform::kRightButton);
  run.desktop.releaseButton(platform::kRightButton);
  ASSERT_TRUE(f->timer().enabled());
  run.desktop.movePointer(1000, 1000);
  hang("2", "/p/b.gif");
  EXPECT_EQ(run.frame(2), f);
  EXPECT_EQ(f->state.rect.left, 400);
  EXPECT_EQ(f->state.rect.width, 64);
  EXPECT_EQ(f->state.rect.height, 48);
  EXPECT_TRUE(f->state.topmost);
  EXPECT_TRUE(f->timer().enabled());
}

TEST_F(HangRemove, RemovingWithNoFrameLoaded) {
  run.form1().m1->setEnabled(false);
  run.form1().m4->setEnabled(false);
  run.button(run.form1().Command3).click();
  EXPECT_FALSE(run.form1Window().visible());
  EXPECT_TRUE(run.form1().m1->enabled());
  EXPECT_FALSE(run.form1().m4->enabled());  // only m1
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.frame(n), nullptr);
}

TEST_F(HangRemove, RemoveThenHangShowsTheFrameAtTheDefaultPlace) {
  hang("1", "/p/a.jpg");
  hang("3", "/p/b.gif");
  run.frame(1)->setLeft(9000);
  run.form1Window().show();
  run.button(run.form1().Command3).click();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.frame(n), nullptr) << n;
  EXPECT_EQ(run.app->Slots.PhotoPath(1), "/p/a.jpg");  // the slots keep their photos
  run.form1Window().show();
  run.combo().select("1");
  run.button(run.form1().Command2).click();
  EXPECT_EQ(run.frame(1)->state.rect.left, run.desktop.defaultPlace().x);
}

TEST_F(HangRemove, ATypedSlotNeverHangsAnotherSlotsPhoto) {
  // A typed chooser text shows its slot once the window is back: slot 4 holds no photo, so
  // nothing is hung, and slot 2's preview never reaches Form5.
  hang("2", "/p/b.gif");
  run.form1Window().show();
  run.combo().type("4");
  run.form1Window().hide();
  run.form1Window().show();
  ASSERT_EQ(run.app->CurrentSlot, 4);
  EXPECT_FALSE(run.form1().Command2->enabled());
  run.button(run.form1().Command2).click();
  SimFrameWindow* f = run.frame(4);
  EXPECT_TRUE(f == nullptr || !f->visible());
  EXPECT_TRUE(run.form1Window().visible());
}

}  // namespace
}  // namespace somorea::testing
