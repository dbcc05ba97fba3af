// Frames under the mouse: pin with the right button, drag with the left, vanish under the pointer.
#include "fixture.h"

namespace somorea::testing {
namespace {

// One restored frame at Left 1500, Top 3000, 300 × 200 pixels (the boundary example).
class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    run.desktop.addPicture("/p/a.jpg", 300, 200);
    run.desktop.addPicture("/p/b.jpg", 50, 50);
    run.writeIni("1,\"/p/a.jpg\",3000,1500,4530,3030\r\n1,\"/p/b.jpg\",0,9000,780,780\r\n");
    run.start();
    f = run.frame(1);
    ASSERT_NE(f, nullptr);
  }
  void press(std::int16_t button, int x, int y) {
    run.desktop.movePointer(x, y);
    run.desktop.pressButton(button);
    run.desktop.releaseButton(button);
  }
  void pin() { press(platform::kRightButton, 250, 300); }

  Session run;
  SimFrameWindow* f = nullptr;
};

TEST_F(Frames, ARightPressPinsAndStartsTheTimer) {
  run.form1().m3->setEnabled(false);
  pin();
  EXPECT_TRUE(f->state.topmost);
  EXPECT_TRUE(f->timer().enabled());
  EXPECT_TRUE(run.form1().m3->enabled());
  EXPECT_EQ(f->state.rect.left, 100);  // not moved
  EXPECT_EQ(f->state.rect.top, 200);
  EXPECT_EQ(run.desktop.stacking().front(), "Form2");
  EXPECT_FALSE(run.frame(2)->timer().enabled());  // each frame has its own timer
  pin();                                          // again: nothing changes
  EXPECT_TRUE(f->state.topmost);
}

TEST_F(Frames, OnlyTheRightButtonPins) {
  for (std::int16_t button : {platform::kLeftButton, platform::kMiddleButton}) {
    press(button, 250, 300);
    EXPECT_FALSE(f->state.topmost) << button;
    EXPECT_FALSE(f->timer().enabled()) << button;
  }
}

TEST_F(Frames, HoverTestHidesStrictlyInsideOnEveryTick) {
  pin();
  struct Case {
    int x, y;
    bool visible;
  };
  for (const Case c : {Case{99, 300, true},
                       {100, 300, true},
                       {101, 300, false},
                       {399, 300, false},
                       {400, 300, true},
                       {250, 200, true},
                       {250, 201, false},
                       {250, 399, false},
                       {250, 400, true},
                       {100, 200, true},
                       {399, 399, false}}) {
    run.desktop.movePointer(c.x, c.y);
    run.desktop.advance(50);
    EXPECT_EQ(f->visible(), c.visible) << c.x << "," << c.y;
    EXPECT_EQ(f->state.rect.left, 100);  // hiding and showing never move the frame
    EXPECT_TRUE(f->state.topmost);
  }
}

TEST_F(Frames, TheChangeComesWithinOneInterval) {
  pin();
  run.desktop.movePointer(250, 300);
  run.desktop.advance(49);
  EXPECT_TRUE(f->visible());
  run.desktop.advance(1);
  EXPECT_FALSE(f->visible());
  // While hidden the frame takes no input: a right press goes to what lies beneath.
  run.desktop.pressButton(platform::kRightButton);
  run.desktop.releaseButton(platform::kRightButton);
  EXPECT_EQ(run.desktop.windowAt({250, 300}), nullptr);
  run.desktop.movePointer(50, 50);
  run.desktop.advance(50);
  EXPECT_TRUE(f->visible());
}

TEST_F(Frames, TheTestReadsWhereTheFrameStandsNow) {
  pin();
  f->setLeft(15000);  // moved to pixel 1000
  run.desktop.movePointer(250, 300);
  run.desktop.advance(50);
  EXPECT_TRUE(f->visible());
  run.desktop.movePointer(1100, 300);
  run.desktop.advance(50);
  EXPECT_FALSE(f->visible());
}

TEST_F(Frames, LeftButtonAloneDragsFromTheFirstMovement) {
  run.desktop.movePointer(150, 250);
  run.desktop.pressButton(platform::kLeftButton);
  run.desktop.releaseButton(platform::kLeftButton);
  EXPECT_EQ(f->state.rect.left, 100);  // press and release without movement: stays
  run.desktop.pressButton(platform::kLeftButton);
  run.desktop.movePointer(160, 255);  // first movement starts the move
  run.desktop.movePointer(200, 300);
  run.desktop.releaseButton(platform::kLeftButton);
  run.desktop.movePointer(500, 500);  // after release the frame stays
  // The frame follows the pointer from where the move began: +40, +45.
  EXPECT_EQ(f->state.rect.left, 140);
  EXPECT_EQ(f->state.rect.top, 245);
  EXPECT_EQ(f->left(), 2100);
}

TEST_F(Frames, LeftWithAnotherButtonDoesNotDrag) {
  for (std::int16_t other : {platform::kRightButton, platform::kMiddleButton}) {
    run.desktop.movePointer(150, 250);
    run.desktop.pressButton(platform::kLeftButton);
    run.desktop.pressButton(other);
    run.desktop.movePointer(200, 300);
    run.desktop.releaseButton(other);
    run.desktop.releaseButton(platform::kLeftButton);
    EXPECT_EQ(f->state.rect.left, 100) << other;
  }
}

TEST_F(Frames, FiveTimersAreIndependent) {
  pin();
  run.desktop.movePointer(625, 25);  // inside Form3 (pixels 600..649, 0..49), not pinned
  run.desktop.advance(500);
  EXPECT_TRUE(run.frame(2)->visible());
  run.desktop.pressButton(platform::kRightButton);
  run.desktop.releaseButton(platform::kRightButton);
  run.desktop.movePointer(625, 25);
  run.desktop.advance(50);
  EXPECT_FALSE(run.frame(2)->visible());
  EXPECT_TRUE(f->visible());
}

TEST_F(Frames, Form4BehavesLikeTheOthers) {
  run.desktop.addPicture("/p/c.jpg", 40, 40);
  Session three;
  three.desktop.addPicture("/p/c.jpg", 40, 40);
  three.writeIni("0,\"\",0,0,0,0\r\n0,\"\",0,0,0,0\r\n1,\"/p/c.jpg\",1500,1500,630,630\r\n");
  three.start();
  SimFrameWindow* form4 = three.frame(3);
  ASSERT_NE(form4, nullptr);
  EXPECT_EQ(form4->state.caption, "Form4");
  three.desktop.movePointer(110, 110);
  three.desktop.pressButton(platform::kRightButton);
  three.desktop.releaseButton(platform::kRightButton);
  three.desktop.advance(50);
  EXPECT_FALSE(form4->visible());
}

// Where twips per pixel is no whole number, the frame's edges are still its own pixels: a
// 240 × 160 frame at (305,322) at 168 dpi, dragged there by the user, stays with the pointer on
// the pixel right of or below it, at every place along a row of positions.
TEST(FrameEdges, APinnedFrameHidesOnItsOwnPixelsAtEveryDpi) {
  for (const double dpi : {110.0, 125.0, 150.0, 168.0}) {
    Session run(platform::TwipsPerPixel(dpi));
    run.desktop.addPicture("/p/a.jpg", 240, 160);
    run.writeIni("1,\"/p/a.jpg\",0,0,0,0\r\n");
    run.start();
    SimFrameWindow* f = run.frame(1);
    ASSERT_NE(f, nullptr);
    run.desktop.movePointer(10, 10);
    run.desktop.pressButton(platform::kRightButton);
    run.desktop.releaseButton(platform::kRightButton);
    for (int left = 305; left < 345; ++left) {
      // Dragged by the user so that its corner comes to (left, 322).
      run.desktop.movePointer(f->state.rect.left + 10, f->state.rect.top + 10);
      run.desktop.pressButton(platform::kLeftButton);
      run.desktop.movePointer(f->state.rect.left + 11, f->state.rect.top + 10);
      run.desktop.movePointer(left + 11, 332);
      run.desktop.releaseButton(platform::kLeftButton);
      ASSERT_EQ(f->state.rect.left, left);
      ASSERT_EQ(f->state.rect.top, 322);
      ASSERT_EQ(f->state.rect.width, 240);
      struct Case {
        int x, y;
        bool visible;
      };
      for (const Case c : {Case{left + 240, 402, true},
                           {left + 100, 482, true},
                           {left + 240, 482, true},
                           {left + 239, 481, false},
                           {left + 1, 323, false},
                           {left, 400, true},
                           {left + 100, 322, true}}) {
        run.desktop.movePointer(c.x, c.y);
        run.desktop.advance(50);
        ASSERT_EQ(f->visible(), c.visible)
            << dpi << " dpi, frame at " << left << ", pointer at " << c.x << "," << c.y;
      }
      run.desktop.movePointer(0, 0);
      run.desktop.advance(50);
    }
  }
}

}  // namespace
}  // namespace somorea::testing
