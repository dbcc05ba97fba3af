// The tray icon and the commands of its menu and of the help menu.
#include <functional>

#include "app/version.h"
#include "fixture.h"
#include "tray/menu_commands.h"
#include "tray/tray_menu.h"

namespace somorea::testing {
namespace {

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    run.desktop.addPicture("/p/a.jpg", 200, 150);
    run.writeIni("1,\"/p/a.jpg\",600,1440,3030,2280\r\n");
    run.start();
  }
  // Pixel 150, 100 lies inside frame 1, which covers 96 to 296 across and 40 to 190 down. The
  // pointer is left there, so once 50 ms pass the frame hides, unless the test moves the pointer
  // away or stops the timer first.
  void pinFrame1() {
    run.desktop.movePointer(150, 100);
    run.desktop.pressButton(platform::kRightButton);
    run.desktop.releaseButton(platform::kRightButton);
  }
  Session run;
};

TEST_F(Tray, PressesOpenTheMenuAtThePointerAndNothingElseDoes) {
  run.desktop.movePointer(1800, 1070);
  using namespace platform;  // the mouse messages' names
  for (int message : {int{WM_MOUSEMOVE}, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP,
                      WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}) {
    // An empty choice stands for a menu closed without picking anything.
    run.trayPress(message, "");
  }
  EXPECT_TRUE(run.desktop.popupsOpened.empty());
  // Emptied so that nothing left over from the presses above can answer the two menus opened
  // below.
  run.desktop.popupChoices.clear();
  run.trayPress(WM_LBUTTONDOWN, "");
  run.trayPress(WM_RBUTTONDOWN, "");
  EXPECT_EQ(run.desktop.popupsOpened, (std::vector<std::string>{"操作", "操作"}));
  EXPECT_EQ(run.desktop.popupPlaces.back().x, 1800);
}

// The icon reports through message 512, the same number as WM_MOUSEMOVE, so plain moves over the
// window must not be taken for presses on the icon. Every x across the window is tried on one row.
TEST_F(Tray, MovingOverTheWindowNeverOpensTheMenu) {
  run.form1Window().show();
  const auto& r = run.form1Window().state.rect;
  for (int x = r.left; x < r.left + r.width; ++x) run.desktop.movePointer(x, r.top + 10);
  EXPECT_TRUE(run.desktop.popupsOpened.empty());
}

// Scale steps whose twips per pixel are not whole: 200 %, 175 %, 150 % at 144 dpi, and 110 dpi.
TEST(TrayDpi, BothPressesOpenTheMenuAndTheWindowNeverDoesAtAnyScale) {
  // Twips per pixel are 1440 divided by the dpi: 7.5 at 192, about 8.57 at 168, 10 at 144 and
  // about 13.09 at 110.
  for (float tpp : {7.5f, 1440.0f / 168, 10.0f, 1440.0f / 110}) {
    Session run(tpp);
    run.start();
    // 513 and 516 are the left and right button going down, and each opens a menu. 514 is the left
    // button going up and must not, which leaves the count at two.
    run.trayPress(513, "");
    run.trayPress(516, "");
    run.trayPress(514, "");
    EXPECT_EQ(run.desktop.popupsOpened.size(), 2u) << tpp;
    const auto& r = run.form1Window().state.rect;
    for (int y : {r.top, r.top + 1, r.top + r.height - 1}) {
      // Runs from five pixels left of the window to five past its right edge, on the top two rows
      // and the last one, so the edges are covered too. The count must stay at the two menus
      // already opened.
      for (int x = r.left - 5; x < r.left + r.width + 5; ++x) run.desktop.movePointer(x, y);
    }
    EXPECT_EQ(run.desktop.popupsOpened.size(), 2u) << tpp;
  }
}

TEST_F(Tray, APressStopsEveryTimerAndLoadsEveryFrameHidden) {
  pinFrame1();
  run.trayPress(platform::WM_LBUTTONDOWN, "");  // menu closed without a choice
  for (int n = 1; n <= 5; ++n) {
    ASSERT_NE(run.frame(n), nullptr) << n;
    EXPECT_FALSE(run.frame(n)->timer().enabled()) << n;
    EXPECT_EQ(run.frame(n)->visible(), n == 1) << n;
    // showCount also catches a frame that was shown for a moment and hidden again: frame 1 was
    // shown once, at start, and the others never.
    EXPECT_EQ(run.frame(n)->state.showCount, n == 1 ? 1 : 0) << n;
  }
  // Still on top, but no longer vanishing under the pointer.
  EXPECT_TRUE(run.frame(1)->state.topmost);
  // Ten intervals with the pointer still over frame 1; a timer left running would have hidden it.
  run.desktop.advance(500);
  EXPECT_TRUE(run.frame(1)->visible());
}

// A frame its timer hid under the pointer comes back when the timers stop, whichever way they
// stop; frames the timer never hid stay as they are.
TEST_F(Tray, AFrameHiddenUnderThePointerWhenTheTimersStopIsShownAgain) {
  // Each case carries its own way of stopping the timers, run against a new Session with the same
  // set-up.
  struct Case {
    const char* what;
    std::function<void(Session&)> stop;
  };
  for (const Case& c : {
           Case{"a press closed without a choice",
                [](Session& s) { s.trayPress(platform::WM_RBUTTONDOWN, ""); }},
           {"a press and the release command",
            [](Session& s) { s.trayPress(platform::WM_LBUTTONDOWN, "手前表示解除"); }},
           {"a command handed over",
            [](Session& s) { tray::AnswerRequest(*s.app, "menu release\n"); }},
       }) {
    Session s;
    s.desktop.addPicture("/p/a.jpg", 200, 150);
    s.desktop.addPicture("/p/b.jpg", 100, 100);
    // Slot 2 has a photo but mark 0, so start leaves it unhung. It is the frame that must stay
    // hidden when the vanished one returns.
    s.writeIni("1,\"/p/a.jpg\",600,1440,3030,2280\r\n0,\"/p/b.jpg\",0,0,1530,1530\r\n");
    s.start();
    s.desktop.movePointer(150, 100);  // inside Form2
    s.desktop.pressButton(platform::kRightButton);
    s.desktop.releaseButton(platform::kRightButton);
    // The tick has to come before the stop. Without it the frame would still be visible and the
    // checks below would prove nothing.
    s.desktop.advance(50);
    ASSERT_FALSE(s.frame(1)->visible()) << c.what;  // vanished under the pointer
    c.stop(s);
    EXPECT_FALSE(s.frame(1)->timer().enabled()) << c.what;
    EXPECT_TRUE(s.frame(1)->visible()) << c.what;
    EXPECT_EQ(s.frame(1)->state.rect.left, 96) << c.what;  // where it stood
    s.desktop.advance(500);
    EXPECT_TRUE(s.frame(1)->visible()) << c.what;  // the pointer still over it
    // Slot 2's frame, never hung, only loaded to stop its timer.
    EXPECT_FALSE(s.frame(2)->visible()) << c.what;
  }
}

TEST_F(Tray, ChangePhotoShowsTheWindowAndActivatesIt) {
  run.trayPress(platform::WM_RBUTTONDOWN, "写真の変更");
  // Showing the window activates it, and that is what disables the three operations checked next;
  // mend stays usable.
  EXPECT_TRUE(run.form1Window().visible());
  EXPECT_FALSE(run.form1().m1->enabled());
  EXPECT_FALSE(run.form1().m3->enabled());
  EXPECT_FALSE(run.form1().m4->enabled());
  EXPECT_TRUE(run.form1().mend->enabled());
}

TEST_F(Tray, RemovePhotosTakesTheFramesDownAndNothingElse) {
  // Disabled beforehand so that the check below can tell leaving m3 alone from switching it on
  // again.
  run.form1().m3->setEnabled(false);
  run.trayPress(platform::WM_LBUTTONDOWN, "写真を外す");
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.frame(n), nullptr) << n;
  // Only the frames go. The slot keeps its mark and path, so the photo still counts as one to
  // restore.
  EXPECT_EQ(run.app->Slots.ShowFlag(1), 1);
  EXPECT_EQ(run.app->Slots.PhotoPath(1), "/p/a.jpg");
  EXPECT_FALSE(run.form1Window().visible());
  EXPECT_TRUE(run.form1().m1->enabled());
  EXPECT_FALSE(run.form1().m3->enabled());
  EXPECT_TRUE(run.form1().m4->enabled());
}

TEST_F(Tray, ReleasePinningTakesEveryFrameOutOfTheTopmostBand) {
  pinFrame1();
  // Moves the pointer off the frame so that its timer has no reason to hide it before the menu is
  // used.
  run.desktop.movePointer(1000, 1000);
  run.trayPress(platform::WM_LBUTTONDOWN, "手前表示解除");
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(run.frame(n)->state.topmost) << n;
  EXPECT_FALSE(run.form1().m3->enabled());
  EXPECT_TRUE(run.frame(1)->visible());
  // Left is still 1440 / 15 = 96: leaving the topmost band must not move the frame.
  EXPECT_EQ(run.frame(1)->state.rect.left, 96);
  // With m3 disabled the item does nothing until a frame is pinned again.
  run.trayPress(platform::WM_LBUTTONDOWN, "手前表示解除");
  pinFrame1();
  EXPECT_TRUE(run.form1().m3->enabled());
}

TEST_F(Tray, HelpOpensHelpTxtInTheStartDirectory) {
  run.desktop.files[std::string(kDir) + "/help.txt"] = "使い方\n";
  run.item(run.form1().m2_1).click();
  EXPECT_EQ(run.desktop.openedDocuments,
            (std::vector<std::string>{std::string(kDir) + "/help.txt"}));
  Session root;
  // Set before start(), where the program takes its start directory. The file name is joined with
  // a slash, so the root directory gives "//help.txt".
  root.desktop.setCurrentDirectory("/");
  root.desktop.files["//help.txt"] = "";
  root.start();
  root.item(root.form1().m2_1).click();
  EXPECT_EQ(root.desktop.openedDocuments, (std::vector<std::string>{"//help.txt"}));
}

// The order of search is the start folder, then the installed copy, then a message. When no
// program can open the file found, its text is shown in a window of the program's own.
TEST_F(Tray, HelpAlwaysOpens) {
  const std::string here = std::string(kDir) + "/help.txt";
  const std::string shipped = "/usr/share/somorea/help.txt";
  struct Case {
    const char* name;
    bool inStartDir, installed, opener;
    // Holds the path even in the cases with no opener, because the attempt to open is recorded
    // before the text is shown instead.
    std::vector<std::string> opened;
    const char* shownText;  // in the program's own window; nullptr: none
    bool missingMessage;
  };
  const Case cases[] = {
      {"start folder's, opened", true, true, true, {here}, nullptr, false},
      {"installed one when the start folder has none",
       false,
       true,
       true,
       {shipped},
       nullptr,
       false},
      {"no program opens it: shown by the program", true, true, false, {here}, "ここ", false},
      {"installed, no program", false, true, false, {shipped}, "同梱", false},
      {"none anywhere: said so", false, false, true, {}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    if (c.inStartDir) s.desktop.files[here] = "ここ";
    if (c.installed) s.desktop.files[shipped] = "同梱";
    // Set in every case, also where no file lies there, so a known folder without help.txt is
    // covered as well.
    s.desktop.installedDir = "/usr/share/somorea";
    s.desktop.hasOpener = c.opener;
    s.start();
    s.item(s.form1().m2_1).click();
    EXPECT_EQ(s.desktop.openedDocuments, c.opened);
    if (c.shownText) {
      ASSERT_EQ(s.desktop.shownTexts.size(), 1u);
      EXPECT_EQ(s.desktop.shownTexts[0].title, "使い方");
      EXPECT_EQ(s.desktop.shownTexts[0].text, c.shownText);
    } else {
      EXPECT_TRUE(s.desktop.shownTexts.empty());
    }
    // A message appears only when neither place has the file; falling back to the text window must
    // stay silent.
    ASSERT_EQ(s.desktop.messageBoxes.size(), c.missingMessage ? 1u : 0u);
    if (c.missingMessage) {
      EXPECT_EQ(s.desktop.messageBoxes[0].title, "使い方");
      EXPECT_NE(s.desktop.messageBoxes[0].text.find("help.txt"), std::string::npos);
    }
  }
}

TEST_F(Tray, VersionBox) {
  run.item(run.form1().m2_2).click();
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(run.desktop.messageBoxes[0].title, "バージョン情報");
  // SOMOREA_VERSION is joined into the literal at compile time, so the expected text follows a
  // change of version.
  EXPECT_EQ(run.desktop.messageBoxes[0].text,
            "ソモレア バージョン " SOMOREA_VERSION "\nCopyright (c) 2026 ソモレア developers");
  EXPECT_EQ(run.desktop.messageBoxes[0].style, platform::kMessageBoxSystemModal);
}

// Without photo.ini the settings window opens at start and its activation disables m1, m3 and m4.
// Picking those items must leave the window and the program as they are, while 終了 still ends it.
TEST(TrayStart, AfterAStartWithoutPhotosOnlyExitIsEnabled) {
  Session run;
  run.start();
  run.trayPress(platform::WM_LBUTTONDOWN, "写真の変更");  // disabled: nothing happens
  run.trayPress(platform::WM_LBUTTONDOWN, "写真を外す");
  EXPECT_TRUE(run.form1Window().visible());
  run.trayPress(platform::WM_LBUTTONDOWN, "終了");
  EXPECT_TRUE(run.desktop.processEnded);
}

}  // namespace
}  // namespace somorea::testing
