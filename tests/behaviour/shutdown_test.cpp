// Ending the program: photo.ini written from the slots and the frames' positions of that moment.
#include "fixture.h"

namespace somorea::testing {
namespace {

// Cuts the bytes at each CR LF. A terminator at the very end adds no empty element, so five
// complete records give exactly five lines and empty input gives none. A tail without its CR LF is
// kept under a marker: "a\r\nb" gives "a" and "<unterminated>b", so a record cut short fails the
// comparison instead of passing as whole.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<unterminated>" + bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class Shutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    // The picture and photo.ini must be in place before start(), which restores from them. At 15
    // twips per pixel the record puts the frame at left 96, top 40, and 3030 by 2280 is (200 + 2)
    // by (150 + 2) pixels, border included.
    run.desktop.addPicture("/p/a.jpg", 200, 150);
    run.writeIni("1,\"/p/a.jpg\",600,1440,3030,2280\r\n");
    run.start();
  }
  Session run;
};

TEST_F(Shutdown, ExitFromTheTrayMenuWritesFiveRecordsAndEnds) {
  run.trayPress(platform::WM_RBUTTONDOWN, "終了");
  const auto lines = Lines(run.ini());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "1,\"/p/a.jpg\",600,1440,3030,2280");
  // Frames never used were loaded hidden only to read their default place; none showed.
  const std::string place = std::to_string(run.desktop.defaultPlace().y * 15) + "," +
                            std::to_string(run.desktop.defaultPlace().x * 15);
  // A record holds mark, path, top, left, width and height, so place is built with y before x,
  // each pixel value times 15.
  for (int n = 1; n < 5; ++n) EXPECT_EQ(lines[n], "0,\"\"," + place + ",0,0") << n;
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.frame(n), nullptr) << n;
  EXPECT_FALSE(run.trayIconPresent());
  EXPECT_TRUE(run.desktop.processEnded);
}

// Each way out needs a Session of its own, since ending takes down the icon and the process with
// it.
TEST_F(Shutdown, EveryWayOutDoesTheSame) {
  const auto end = [](Session& s, int way) {
    switch (way) {
      case 0:
        s.form1Window().clickCloseBox();
        break;
      case 1:
        s.desktop.onEndRequest();
        break;  // log-out, SIGTERM
      case 2:
        s.trayPress(platform::WM_LBUTTONDOWN, "終了");
        break;
    }
  };
  // Filled by way 0; the files left by the other two must match it byte for byte.
  std::string reference;
  for (int way = 0; way < 3; ++way) {
    Session s;
    s.desktop.addPicture("/p/a.jpg", 200, 150);
    s.writeIni("1,\"/p/a.jpg\",600,1440,3030,2280\r\n");
    s.start();
    end(s, way);
    end(s, way);  // a second request changes nothing
    EXPECT_TRUE(s.desktop.processEnded) << way;
    EXPECT_FALSE(s.trayIconPresent()) << way;
    if (way == 0) reference = s.ini();
    EXPECT_EQ(s.ini(), reference) << way;
  }
}

TEST_F(Shutdown, WhereTopAndLeftComeFrom) {
  // Slot 1 on the desktop, dragged; slot 2 pinned and hidden under the pointer; slot 3 marked
  // but taken down; slot 4 loaded by a tray press and never shown.
  run.desktop.addPicture("/p/b.jpg", 100, 100);
  run.desktop.movePointer(100, 50);
  run.desktop.pressButton(platform::kLeftButton);
  // The first move after the press only fixes where the drag starts; the next one carries the
  // frame by the difference. Left becomes 96 + (400 - 110) = 386 and top 40 + (300 - 60) = 280,
  // which are the 5790 and 4200 twips expected in the file.
  run.desktop.movePointer(110, 60);
  run.desktop.movePointer(400, 300);
  run.desktop.releaseButton(platform::kLeftButton);
  ASSERT_EQ(run.frame(1)->state.rect.left, 386);

  run.form1Window().show();
  run.combo().select("2");
  run.choosePhoto("/p/b.jpg");
  run.button(run.form1().Command2).click();
  SimFrameWindow* two = run.frame(2);
  // 15000 and 7500 twips are pixel 1000, 500. The photo is 100 pixels square, so the pointer at
  // 1050, 550 lies in its middle.
  two->setLeft(15000);
  two->setTop(7500);
  run.desktop.movePointer(1050, 550);
  run.desktop.pressButton(platform::kRightButton);
  run.desktop.releaseButton(platform::kRightButton);
  // One timer interval, enough for the pinned frame to vanish under the pointer.
  run.desktop.advance(50);
  ASSERT_FALSE(two->visible());

  // Sets the mark alone, with no photo and no frame behind it, to show that the mark is written
  // from the slot while the place comes from the frame.
  run.app->Slots.ShowFlag(3) = 1;
  run.trayPress(platform::WM_LBUTTONDOWN, "");  // loads every frame, shows none
  for (int n = 1; n <= 5; ++n) ASSERT_NE(run.frame(n), nullptr);
  EXPECT_FALSE(run.frame(4)->visible());
  run.form1Window().clickCloseBox();

  const auto lines = Lines(run.ini());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "1,\"/p/a.jpg\",4200,5790,3030,2280");   // where it was dragged
  EXPECT_EQ(lines[1], "0,\"/p/b.jpg\",7500,15000,1530,1530");  // hidden, at its real place
  const std::string place = std::to_string(run.desktop.defaultPlace().y * 15) + "," +
                            std::to_string(run.desktop.defaultPlace().x * 15);
  // The mark survives although the frame was never shown, and the frame loaded by the tray press
  // supplies the default place.
  EXPECT_EQ(lines[2], "1,\"\"," + place + ",0,0");
  EXPECT_EQ(lines[3], "0,\"\"," + place + ",0,0");
}

TEST_F(Shutdown, TheNextStartPutsADraggedFrameBack) {
  run.desktop.movePointer(100, 50);
  run.desktop.pressButton(platform::kLeftButton);
  // The drag counts from here, so the next move shifts the frame by 599 pixels across and 400
  // down.
  run.desktop.movePointer(101, 50);
  run.desktop.movePointer(700, 450);
  run.desktop.releaseButton(platform::kLeftButton);
  run.trayPress(platform::WM_LBUTTONDOWN, "終了");
  // A second Session has its own desktop, so the picture is registered again and the first one's
  // photo.ini is handed over as text.
  Session next;
  next.desktop.addPicture("/p/a.jpg", 200, 150);
  next.writeIni(run.ini());
  next.start();
  ASSERT_NE(next.frame(1), nullptr);
  EXPECT_EQ(next.frame(1)->state.rect.left, 96 + 599);
  EXPECT_EQ(next.frame(1)->state.rect.top, 40 + 400);
  EXPECT_FALSE(next.form1Window().visible());
}

TEST_F(Shutdown, AFailedWriteIsToldAndTheEndIsStillOrderly) {
  // Taken before the write is made to fail, so the comparison shows that the existing photo.ini is
  // left as it was.
  const std::string old = run.ini();
  run.desktop.failingWrites[run.iniPath()] = "No space left on device";
  run.trayPress(platform::WM_LBUTTONDOWN, "終了");
  EXPECT_EQ(run.ini(), old);
  // Exactly one message, and it must name both the file and the reason. Frames, icon and process
  // are then checked as after a successful end.
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_NE(run.desktop.messageBoxes[0].text.find(run.iniPath()), std::string::npos);
  EXPECT_NE(run.desktop.messageBoxes[0].text.find("No space left on device"), std::string::npos);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.frame(n), nullptr) << n;
  EXPECT_FALSE(run.trayIconPresent());
  EXPECT_TRUE(run.desktop.processEnded);
}

// Taking the photos down keeps slot 1's mark, path and size but loses the frame that held its
// position. The stored 600, 1440 therefore gives way to the default place, while 3030 by 2280
// stays.
TEST_F(Shutdown, AfterRemoveAMarkedSlotIsWrittenAtTheDefaultPlace) {
  run.trayPress(platform::WM_LBUTTONDOWN, "写真を外す");
  EXPECT_EQ(run.frame(1), nullptr);
  EXPECT_EQ(run.app->Slots.ShowFlag(1), 1);
  run.trayPress(platform::WM_LBUTTONDOWN, "終了");
  const auto lines = Lines(run.ini());
  ASSERT_EQ(lines.size(), 5u);
  const std::string place = std::to_string(run.desktop.defaultPlace().y * 15) + "," +
                            std::to_string(run.desktop.defaultPlace().x * 15);
  EXPECT_EQ(lines[0], "1,\"/p/a.jpg\"," + place + ",3030,2280");
}

}  // namespace
}  // namespace somorea::testing
