// Photos of any size: hung whole at the size that fits, sized with the wheel and the middle
// button, and found again at that size at the next start.
#include "fixture.h"

namespace somorea::testing {
namespace {

using platform::PixelSize;

// A 4000 × 3000 phone photo on a 1920 × 1080 screen with a 30-pixel panel: it hangs at
// 1400 × 1050, the largest 4:3 size of the work area.
class BigPhoto : public ::testing::Test {
 protected:
  void SetUp() override {
    run.desktop.addPicture("/p/big.jpg", 4000, 3000);
    run.desktop.addPicture("/p/small.jpg", 320, 240);
  }
  // Ends the run (writing photo.ini) and starts the program again on the same desktop.
  void restart() {
    run.app->UnloadForm1();
    run.app.reset();
    run.start();
  }
  std::string firstRecord() const { return run.ini().substr(0, run.ini().find("\r\n")); }
  static PixelSize sizeOf(const SimFrameWindow& f) {
    return {f.state.rect.width, f.state.rect.height};
  }
  // A restored frame of slot 1 at Left 100, Top 0 (pixels), 1400 × 1050.
  SimFrameWindow& restored() {
    run.writeIni("1,\"/p/big.jpg\",0,1500,21030,15780\r\n");
    run.start();
    return *run.frame(1);
  }
  void wheel(int x, int y, int delta) {
    run.desktop.movePointer(x, y);
    run.desktop.turnWheel(delta);
  }
  void press(int x, int y, std::int16_t button) {
    run.desktop.movePointer(x, y);
    run.desktop.pressButton(button);
    run.desktop.releaseButton(button);
  }
  Session run;
};

TEST_F(BigPhoto, ChosenItIsMeasuredAtItsHangingSizeAndLabelledWithItsOwn) {
  run.start();
  run.choosePhoto("/p/big.jpg");
  EXPECT_TRUE(run.desktop.messageBoxes.empty());
  EXPECT_EQ(run.form1().Label1->caption(), "4000×3000　ピクセル");
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), (1400 + 2) * 15);
  EXPECT_EQ(run.app->Slots.PhotoHeight(1), (1050 + 2) * 15);
  // The preview keeps no more than it shows.
  EXPECT_EQ(run.form1().Image1->picture()->keptSize(), (PixelSize{155, 116}));

  run.button(run.form1().Command2).click();
  SimFrameWindow* f = run.frame(1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(sizeOf(*f), (PixelSize{1400, 1050}));
  EXPECT_EQ(f->picture()->ownSize(), (PixelSize{4000, 3000}));
  EXPECT_EQ(f->picture()->keptSize(), (PixelSize{1400, 1050}));

  run.check().setValue(1);
  restart();
  EXPECT_EQ(firstRecord(), "1,\"/p/big.jpg\",495,660,21030,15780");
  ASSERT_NE(run.frame(1), nullptr);
  EXPECT_EQ(sizeOf(*run.frame(1)), (PixelSize{1400, 1050}));
  EXPECT_EQ(run.frame(1)->picture()->keptSize(), (PixelSize{1400, 1050}));
}

TEST_F(BigPhoto, TheWheelSizesTheFrameAroundThePointerAndTheSizeComesBack) {
  SimFrameWindow& f = restored();
  // Pointer at (350, 200) inside the frame; one notch towards the user.
  wheel(100 + 350, 200, -120);
  EXPECT_EQ(sizeOf(f), (PixelSize{1273, 955}));
  EXPECT_EQ(f.state.rect.left, 100 + 32);  // 350 × (1 − 1273 / 1400) = 31.8
  EXPECT_EQ(f.state.rect.top, 18);         // 200 × (1 − 955 / 1050) = 18.1
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), (1273 + 2) * 15);
  EXPECT_EQ(run.app->Slots.PhotoHeight(1), (955 + 2) * 15);
  EXPECT_EQ(run.form1().Label1->caption(), "4000×3000　ピクセル");

  restart();
  EXPECT_EQ(firstRecord(), "1,\"/p/big.jpg\",270,1980,19125,14355");
  SimFrameWindow* again = run.frame(1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(sizeOf(*again), (PixelSize{1273, 955}));
  EXPECT_EQ(again->state.rect.left, 132);
  EXPECT_EQ(again->picture()->keptSize(), (PixelSize{1273, 955}));  // only what it shows
  // Loading the settings window for slot 1 kept the wheel's size.
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), 19125);

  // Up again: never beyond the hanging size; the frame decodes what it now shows.
  for (int notch = 0; notch < 3; ++notch) wheel(132 + 10, 18 + 10, 120);
  EXPECT_EQ(sizeOf(*again), (PixelSize{1400, 1050}));
  EXPECT_EQ(again->picture()->keptSize(), (PixelSize{1400, 1050}));
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), 21030);
}

TEST_F(BigPhoto, HangingAgainKeepsTheWheelsSizeAndDecodesOnlyThat) {
  run.writeIni("1,\"/p/big.jpg\",0,1500,19125,14355\r\n");  // 1273 × 955, the wheel's
  run.start();
  run.form1Window().show();
  run.button(run.form1().Command2).click();
  SimFrameWindow* f = run.frame(1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(sizeOf(*f), (PixelSize{1273, 955}));
  EXPECT_EQ(f->picture()->keptSize(), (PixelSize{1273, 955}));
}

TEST_F(BigPhoto, TheWheelStopsAtThirtyTwoPixelsOnTheShortSide) {
  SimFrameWindow& f = restored();
  for (int notch = 0; notch < 60; ++notch) wheel(f.state.rect.left, f.state.rect.top, -120);
  EXPECT_EQ(sizeOf(f), (PixelSize{43, 32}));
}

TEST_F(BigPhoto, TheMiddleButtonGivesBackTheHangingSizeInPlace) {
  SimFrameWindow& f = restored();
  wheel(200, 200, -480);
  const int left = f.state.rect.left;
  const int top = f.state.rect.top;
  ASSERT_NE(sizeOf(f), (PixelSize{1400, 1050}));
  press(left + 5, top + 5, platform::kMiddleButton);
  EXPECT_EQ(sizeOf(f), (PixelSize{1400, 1050}));
  EXPECT_EQ(f.state.rect.left, left);
  EXPECT_EQ(f.state.rect.top, top);
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), 21030);
  EXPECT_FALSE(f.state.topmost);  // the middle button does not pin
}

TEST_F(BigPhoto, APinnedFrameIgnoresTheWheelAndTheMiddleButton) {
  SimFrameWindow& f = restored();
  press(100, 0, platform::kRightButton);  // its left column: it stays visible there
  ASSERT_TRUE(f.state.topmost);
  wheel(100, 0, -120);
  press(100, 0, platform::kMiddleButton);
  EXPECT_EQ(sizeOf(f), (PixelSize{1400, 1050}));
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), 21030);
}

TEST_F(BigPhoto, AFrameWhoseSlotHoldsAnotherPhotoNowLeavesThatPhotosSize) {
  SimFrameWindow& f = restored();
  run.choosePhoto("/p/small.jpg");  // chosen, not hung
  wheel(200, 200, -120);
  EXPECT_EQ(sizeOf(f), (PixelSize{1273, 955}));
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), (320 + 2) * 15);
  EXPECT_EQ(run.app->Slots.PhotoHeight(1), (240 + 2) * 15);
}

// A frame smaller than its picture, for whatever reason, still holds the whole picture.
TEST_F(BigPhoto, AHandEditedSizeIsKeptAtStartAndMeasuredAfreshByTheWindow) {
  run.writeIni("1,\"/p/big.jpg\",0,1500,9030,9030\r\n");  // 600 × 600, not 4:3
  run.start();
  ASSERT_NE(run.frame(1), nullptr);
  EXPECT_EQ(sizeOf(*run.frame(1)), (PixelSize{600, 600}));
  EXPECT_EQ(run.frame(1)->picture()->keptSize(), (PixelSize{600, 450}));
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), 21030);  // not a size the wheel gives
}

TEST_F(BigPhoto, AFileDroppedOnTheWindowIsChosenAsFromTheDialog) {
  run.start();
  run.combo().select("2");
  run.form1Window().onFileDrop("/p/big.jpg");
  EXPECT_EQ(run.app->Slots.PhotoPath(2), "/p/big.jpg");
  EXPECT_EQ(run.form1().Label1->caption(), "4000×3000　ピクセル");
  EXPECT_TRUE(run.form1().Command2->enabled());
  // The same checks and messages: a file that is no picture changes nothing.
  run.form1Window().onFileDrop("/p/notes.txt");
  EXPECT_EQ(run.app->Slots.PhotoPath(2), "/p/big.jpg");
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_NE(run.desktop.messageBoxes[0].text.find("写真を読み込めませんでした。\n/p/notes.txt"),
            std::string::npos);
  EXPECT_TRUE(run.desktop.dialogFilters.empty());  // no dialog was opened
}

}  // namespace
}  // namespace somorea::testing
