// Keeping the layout safe: records start-up could not use go back as they stood, the layout is
// saved shortly after each change, a refused name changes nothing, and an end that the desktop
// asks for is never held up by a message box.
#include <functional>

#include "fixture.h"
#include "tray/tray_menu.h"

namespace somorea::testing {
namespace {

// A layout as the end writes it: slot 1 shown at (96, 40) pixels, slots 2 to 5 empty at the
// simulated desktop's default place (44, 33).
const std::string kSlotOne = "1,\"/p/a.jpg\",600,1440,3030,2280\r\n";
const std::string kEmpty = "0,\"\",495,660,0,0\r\n";
const std::string kWholeFile = kSlotOne + kEmpty + kEmpty + kEmpty + kEmpty;

void Prepare(Session& s) {
  s.desktop.addPicture("/p/a.jpg", 200, 150);
  s.desktop.addPicture("/p/b.jpg", 100, 100);
  s.writeIni(kWholeFile);
}

// Slot 1's frame taken 4 by 10 pixels inside its corner and moved by (dx, dy).
void DragSlotOne(Session& s, int dx, int dy) {
  const auto& rect = s.frame(1)->state.rect;
  const int x = rect.left + 4;
  const int y = rect.top + 10;
  s.desktop.movePointer(x, y);
  s.desktop.pressButton(platform::kLeftButton);
  s.desktop.movePointer(x, y);  // the first movement starts the move
  s.desktop.movePointer(x + dx, y + dy);
  s.desktop.releaseButton(platform::kLeftButton);
}

// What the end would write at this moment; the files are left as they were.
std::string EndBytes(Session& s) {
  const auto files = s.desktop.files;
  const auto writes = s.desktop.writes.size();
  EXPECT_EQ(s.app->SaveLayout(), "");
  std::string bytes = s.ini();
  s.desktop.files = files;
  s.desktop.writes.resize(writes);
  return bytes;
}

std::string FirstLine(const std::string& bytes) { return bytes.substr(0, bytes.find('\n') + 1); }

class LayoutSave : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(run); }
  Session run;
};

TEST_F(LayoutSave, ARunThatChangesNothingWritesNothingBeforeTheEnd) {
  run.start();
  run.trayPress(516, "");              // menu opened and closed: frames loaded, nothing changed
  run.trayPress(516, "手前表示解除");  // not part of the file
  run.desktop.advance(10000);
  EXPECT_TRUE(run.desktop.writes.empty());
  run.trayPress(513, "終了");
  EXPECT_EQ(run.desktop.writes.size(), 1u);  // the end's own write
}

TEST_F(LayoutSave, EachChangeIsWrittenOnceAboutASecondLaterAsTheEndWouldWriteIt) {
  struct Change {
    const char* what;
    std::function<void(Session&)> make;
    std::string ini = kWholeFile;  // photo.ini at the start
  };
  const std::vector<Change> changes = {
      {"a drag ended", [](Session& s) { DragSlotOne(s, 120, 80); }},
      {"the mark",
       [](Session& s) {
         s.form1Window().show();
         s.check().click();
       }},
      {"a photo chosen",
       [](Session& s) {
         s.form1Window().show();
         s.combo().select("2");
         s.choosePhoto("/p/b.jpg");
       }},
      {"a hang",
       [](Session& s) {
         // Slot 2's photo was on a disk that was not there at the start; now it is hung.
         s.desktop.addPicture("/media/usb/c.jpg", 100, 100);
         s.form1Window().show();
         s.combo().select("2");
         s.button(s.form1().Command2).click();
       },
       kSlotOne + "1,\"/media/usb/c.jpg\",600,600,1530,1530\r\n" + kEmpty + kEmpty + kEmpty},
      {"the remove button",
       [](Session& s) {
         s.form1Window().show();
         s.button(s.form1().Command3).click();
       }},
      {"the remove command", [](Session& s) { s.trayPress(513, "写真を外す"); }},
      {"three notches of the wheel",
       [](Session& s) {
         s.desktop.movePointer(150, 100);
         for (int notch = 0; notch < 3; ++notch) s.desktop.turnWheel(-120);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Session s;
    Prepare(s);
    s.writeIni(change.ini);
    s.start();
    change.make(s);
    s.desktop.advance(kEarlySaveDelay - 1);
    EXPECT_TRUE(s.desktop.writes.empty());
    s.desktop.advance(1);
    ASSERT_EQ(s.desktop.writes.size(), 1u);
    EXPECT_EQ(s.desktop.writes[0].first, s.iniPath());
    EXPECT_NE(s.desktop.writes[0].second, change.ini);
    EXPECT_EQ(s.desktop.writes[0].second, EndBytes(s));
    s.desktop.advance(10000);
    EXPECT_EQ(s.desktop.writes.size(), 1u);
  }
}

TEST_F(LayoutSave, NothingIsWrittenWhileAFrameIsDraggedAndABurstIsOneWrite) {
  run.start();
  run.desktop.movePointer(100, 50);
  run.desktop.pressButton(platform::kLeftButton);
  run.desktop.movePointer(100, 50);
  run.form1().Check1_Click();  // a change while the drag goes on: it waits for the drop
  for (int i = 0; i < 30; ++i) {
    run.desktop.movePointer(100 + 10 * i, 50);
    run.desktop.advance(200);
  }
  EXPECT_TRUE(run.desktop.writes.empty());
  run.desktop.releaseButton(platform::kLeftButton);
  // More changes within the second: still one write, of the state after the last.
  run.desktop.advance(500);
  DragSlotOne(run, -20, 10);
  run.desktop.advance(kEarlySaveDelay);
  ASSERT_EQ(run.desktop.writes.size(), 1u);
  EXPECT_EQ(FirstLine(run.desktop.writes[0].second), "1,\"/p/a.jpg\",750,5490,3030,2280\r\n");
}

// A wheel notch every 0.7 s: each change is in the file a second later, however long the
// stream of changes lasts. A twin run given the same notches tells what the end would write.
TEST_F(LayoutSave, AStreamOfChangesIsSavedWhileItLasts) {
  Session twin;
  Prepare(twin);
  std::vector<std::string> layouts;  // what the end would write after each notch
  for (Session* s : {&run, &twin}) {
    s->start();
    s->desktop.movePointer(150, 100);
  }
  for (int notch = 0; notch < 28; ++notch) {
    const int turn = notch % 6 < 3 ? -120 : 120;  // smaller three times, larger three
    run.desktop.turnWheel(turn);
    twin.desktop.turnWheel(turn);
    layouts.push_back(EndBytes(twin));
    run.desktop.advance(700);
    if (notch == 0) continue;
    const std::string ini = run.ini();
    EXPECT_TRUE(ini == layouts[notch] || ini == layouts[notch - 1]) << "notch " << notch;
  }
  EXPECT_NE(layouts[1], kWholeFile);
}

TEST_F(LayoutSave, AChangeUndoneWithinTheSecondWritesNothing) {
  run.start();
  run.form1Window().show();
  run.check().click();
  run.check().click();
  run.desktop.advance(5000);
  EXPECT_TRUE(run.desktop.writes.empty());
}

TEST_F(LayoutSave, AFailedEarlySaveIsLoggedWithoutABoxAndTriedAgainAtTheNextChange) {
  run.start();
  run.desktop.failingWrites[run.iniPath()] = "Read-only file system";
  DragSlotOne(run, 30, 30);
  run.desktop.advance(kEarlySaveDelay);
  EXPECT_TRUE(run.desktop.messageBoxes.empty());
  ASSERT_EQ(run.desktop.errorLog.size(), 1u);
  EXPECT_NE(run.desktop.errorLog[0].find("Read-only file system"), std::string::npos);
  EXPECT_EQ(run.ini(), kWholeFile);
  run.desktop.failingWrites.clear();
  DragSlotOne(run, 30, 30);
  run.desktop.advance(kEarlySaveDelay);
  EXPECT_EQ(run.desktop.writes.size(), 1u);
}

TEST_F(LayoutSave, AFailedEarlySaveIsTriedAgainOnItsOwnAndSaidOnce) {
  run.start();
  run.desktop.failingWrites[run.iniPath()] = "No space left on device";
  DragSlotOne(run, 30, 30);
  run.desktop.advance(kEarlySaveDelay + 5 * kSaveRetryDelay);  // the disk still full
  EXPECT_EQ(run.desktop.errorLog.size(), 1u);
  EXPECT_EQ(run.ini(), kWholeFile);
  run.desktop.failingWrites.clear();
  run.desktop.advance(kSaveRetryDelay);
  ASSERT_EQ(run.desktop.writes.size(), 1u);
  EXPECT_EQ(run.desktop.writes[0].second, EndBytes(run));
  run.desktop.advance(5 * kSaveRetryDelay);
  EXPECT_EQ(run.desktop.writes.size(), 1u);
}

// A file larger than start-up reads: the records read whole are used, and neither the early
// save nor the end replaces the file, which would lose the rest.
TEST_F(LayoutSave, AFileNotReadWholeIsNeverReplaced) {
  const std::string across = "1,\"/p/" + std::string(1 << 20, 'x') + ".jpg\",0,0,0,0\r\n";
  const std::string big = kSlotOne + across + kEmpty + kEmpty + kEmpty;
  run.writeIni(big);
  run.start();
  ASSERT_NE(run.frame(1), nullptr);
  EXPECT_TRUE(run.frame(1)->visible());
  DragSlotOne(run, 30, 30);
  run.desktop.advance(kEarlySaveDelay + kSaveRetryDelay);
  EXPECT_EQ(run.desktop.errorLog.size(), 1u);
  run.trayPress(513, "終了");
  EXPECT_TRUE(run.desktop.writes.empty());
  EXPECT_EQ(run.ini(), big);
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_NE(run.desktop.messageBoxes[0].text.find(kNotReadWhole.source), std::string::npos);
}

TEST_F(LayoutSave, AFaultInAHandlerSavesTheLayoutFirst) {
  run.start();
  DragSlotOne(run, 60, 60);
  run.desktop.onFault(std::make_exception_ptr(std::runtime_error("x")));  // before the early save
  ASSERT_EQ(run.desktop.writes.size(), 1u);
  EXPECT_EQ(FirstLine(run.ini()), "1,\"/p/a.jpg\",1500,2340,3030,2280\r\n");
}

// A marked photo that does not load (a disk not plugged in, a folder, a text file) and a line
// that does not read keep their records, place included, byte for byte.
TEST_F(LayoutSave, RecordsStartUpCouldNotUseComeBackAsTheyStood) {
  const std::string gone = "1,\"/media/usb/gone.jpg\",1200,-3000,3030,2280";
  const std::string folder = "1, \"/p\" ,15.5,30,180,180";
  const std::string damaged = "1,\"/p/a\"b.jpg\",600,1440,3030,2280";
  const std::string unmarked = "0,\"/p/b.jpg\",900,900,1530,1530";
  run.writeIni(gone + "\r\n" + folder + "\n" + damaged + "\r\n" + unmarked + "\r\n" + kSlotOne);
  run.start();
  run.trayPress(513, "");  // loads every frame at the default place
  run.trayPress(513, "終了");
  EXPECT_EQ(run.ini(), gone + "\r\n" + folder + "\r\n" + damaged + "\r\n" +
                           // an unmarked record's place is the unloaded frame's, as ever
                           "0,\"/p/b.jpg\",495,660,1530,1530\r\n" + kSlotOne);
}

TEST_F(LayoutSave, AKeptRecordGivesWayOnceTheUserChangesItsSlot) {
  const std::string gone = "1,\"/media/usb/a.jpg\",1200,-3000,3030,2280\r\n";
  struct Case {
    const char* what;
    std::function<void(Session&)> change;
    std::string slotOne;  // slot 1 as the end writes it
  };
  for (const Case& c : {
           Case{"nothing", [](Session&) {}, gone},
           {"the mark ticked off and on again",
            [](Session& s) {
              s.check().click();
              s.check().click();
            },
            "1,\"/media/usb/a.jpg\",495,660,3030,2280\r\n"},
           {"the disk back with the photo at another size, chosen again",
            [](Session& s) {
              s.desktop.addPicture("/media/usb/a.jpg", 100, 80);
              s.choosePhoto("/media/usb/a.jpg");
            },
            "1,\"/media/usb/a.jpg\",495,660,1530,1230\r\n"},
           {"another slot chosen and its photo changed",
            [](Session& s) {
              s.combo().select("2");
              s.choosePhoto("/p/b.jpg");
            },
            gone},
           {"the mark ticked off", [](Session& s) { s.check().click(); },
            "0,\"/media/usb/a.jpg\",495,660,3030,2280\r\n"},
           {"another photo", [](Session& s) { s.choosePhoto("/p/b.jpg"); },
            "1,\"/p/b.jpg\",495,660,1530,1530\r\n"},
           {"the disk back and the photo hung",
            [](Session& s) {
              s.desktop.addPicture("/media/usb/a.jpg", 200, 150);
              s.combo().select("2");
              s.combo().select("1");
              s.button(s.form1().Command2).click();
              s.frame(1)->setLeft(150);
              s.frame(1)->setTop(300);
            },
            "1,\"/media/usb/a.jpg\",300,150,3030,2280\r\n"},
       }) {
    Session s;
    s.desktop.addPicture("/p/b.jpg", 100, 100);
    s.writeIni(gone);
    s.start();
    ASSERT_TRUE(s.form1Window().visible()) << c.what;  // nothing restored
    c.change(s);
    s.form1Window().clickCloseBox();
    EXPECT_EQ(FirstLine(s.ini()), c.slotOne) << c.what;
  }
}

TEST_F(LayoutSave, ANameTheFileCannotHoldIsRefusedWhenChosen) {
  run.start();
  run.form1Window().show();
  run.combo().select("2");
  run.choosePhoto("/p/b.jpg");
  const auto state = [&] {
    return std::make_tuple(run.app->Slots.PhotoPath(2), run.app->Slots.PhotoWidth(2),
                           run.form1().Image1->picture(), run.form1().Label1->caption(),
                           run.form1().Command2->enabled());
  };
  const auto before = state();
  for (const std::string name :
       {"/p/say \"cheese\".jpg", "/p/two\nlines.jpg", "/p/cr\r.jpg", "/p/\"", "/p/\n"}) {
    run.desktop.addPicture(name, 50, 50);
    run.desktop.messageBoxes.clear();
    run.choosePhoto(name);
    EXPECT_EQ(state(), before) << name;
    ASSERT_EQ(run.desktop.messageBoxes.size(), 1u) << name;
    EXPECT_NE(run.desktop.messageBoxes[0].text.find(name), std::string::npos) << name;
    EXPECT_NE(run.desktop.messageBoxes[0].text.find("保存できない文字"), std::string::npos);
  }
  run.trayPress(513, "終了");
  EXPECT_NE(run.ini().find("0,\"/p/b.jpg\","), std::string::npos);
}

TEST_F(LayoutSave, AnEndTheDesktopAsksForIsNeverHeldUpByAFailedSave) {
  run.start();
  run.desktop.failingWrites[run.iniPath()] = "No space left on device";
  run.desktop.onEndRequest();  // SIGTERM, SIGINT, SIGHUP, the session's end
  EXPECT_TRUE(run.desktop.messageBoxes.empty());
  ASSERT_EQ(run.desktop.errorLog.size(), 1u);
  EXPECT_NE(run.desktop.errorLog[0].find(run.iniPath()), std::string::npos);
  EXPECT_NE(run.desktop.errorLog[0].find("No space left on device"), std::string::npos);
  EXPECT_TRUE(run.desktop.processEnded);
  EXPECT_FALSE(run.trayIconPresent());
  EXPECT_EQ(run.ini(), kWholeFile);
}

TEST_F(LayoutSave, ASignalWhileTheFailedSavesBoxIsOpenEndsTheProgram) {
  for (const char* way : {"終了", "close box"}) {
    Session s;
    s.desktop.addPicture("/p/a.jpg", 200, 150);
    s.start();
    s.desktop.failingWrites[s.iniPath()] = "Permission denied";
    bool endedWhileOpen = false;
    s.desktop.whileMessageBoxOpen = [&] {
      s.desktop.onEndRequest();
      endedWhileOpen = s.desktop.processEnded;
    };
    if (std::string(way) == "終了") {
      tray::mend_Click(*s.app);
    } else {
      s.form1Window().clickCloseBox();
    }
    ASSERT_EQ(s.desktop.messageBoxes.size(), 1u) << way;
    EXPECT_NE(s.desktop.messageBoxes[0].text.find("Permission denied"), std::string::npos);
    EXPECT_TRUE(endedWhileOpen) << way;
    EXPECT_FALSE(s.trayIconPresent()) << way;
  }
}

}  // namespace
}  // namespace somorea::testing
