// The settings window: slot chooser, mark for the next start, photo choice and preview.
#include "fixture.h"

namespace somorea::testing {
namespace {

// Pins the layout in twips. At 15 twips per pixel the client area of 2610 × 3825 is 174 × 255
// pixels.
TEST(SettingsWindow, DesignOfTheWindow) {
  Session run;
  run.start();
  SimFormWindow& w = run.form1Window();
  EXPECT_EQ(w.design.caption, "ソモレア");
  EXPECT_EQ(w.design.clientWidth, 2610);
  EXPECT_EQ(w.design.clientHeight, 3825);
  // Controls in definition order, places in twips, tab indexes.
  const std::vector<std::array<int, 5>> places = {
      {1920, 240, 555, 300, 6},    // Combo1
      {1440, 3360, 1035, 375, 5},  // Command3
      {120, 3360, 1035, 375, 3},   // Command2
      {120, 2880, 2355, 255, 2},   // Check1
      {120, 180, 1035, 375, 0},    // Command1
      {1500, 240, 315, 255, 7},    // Label2
      {120, 660, 2355, 1695, -1},  // Image1
      {120, 2460, 2355, 255, 1},   // Label1
  };
  // An ASSERT, because the loop below indexes w.places by the size of the expected list; a missing
  // control must stop the test here.
  ASSERT_EQ(w.places.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto& p = w.places[i];
    // The casts bring the places to int so that both sides are the same array type. The extra
    // parentheses keep the commas inside the braces from being read as further macro arguments.
    EXPECT_EQ(
        (std::array<int, 5>{int(p.left), int(p.top), int(p.width), int(p.height), p.tabIndex}),
        places[i])
        << i;
  }
  EXPECT_EQ(run.combo().items(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // layout() gives the captions in order, with "-" where a separator stands, so this fixes the
  // grouping of the items as well as their texts.
  EXPECT_EQ(w.menu("操作")->layout(), (std::vector<std::string>{"写真の変更", "写真を外す", "-",
                                                                "手前表示解除", "-", "終了"}));
  EXPECT_EQ(w.menu("ヘルプ")->layout(),
            (std::vector<std::string>{"使い方", "-", "バージョン情報"}));
  EXPECT_EQ(run.form1().Command1->caption(), "写真を選択");
  EXPECT_EQ(run.form1().Command2->caption(), "写真を飾る");
  EXPECT_EQ(run.form1().Command3->caption(), "写真を外す");
}

TEST(SettingsWindow, LoadShowsSlotOne) {
  Session run;
  run.desktop.addPicture("/p/one.jpg", 320, 240);
  // The fields of a record are mark, path, top, left, width and height. This path was not added to
  // the desktop, so the picture cannot load although the mark asks for the frame.
  run.writeIni("1,\"/gone.jpg\",0,0,180,180\r\n");  // marked, but no picture: nothing restored
  run.start();
  EXPECT_EQ(run.combo().text(), "1");
  EXPECT_EQ(run.app->CurrentSlot, 1);
  // The mark comes from the record and does not depend on whether the picture loads.
  EXPECT_EQ(run.check().value(), 1);
  // Slot 1's stored picture no longer loads: blank preview, a short note, no hanging; kept.
  EXPECT_EQ(run.form1().Image1->picture(), nullptr);
  EXPECT_EQ(run.form1().Label1->caption(), "写真を読み込めません");
  EXPECT_FALSE(run.form1().Command2->enabled());
  // Path and width stay as the file gave them: a failed load must not wipe the record, or a
  // picture that is only missing for now would be lost at the next write.
  EXPECT_EQ(run.app->Slots.PhotoPath(1), "/gone.jpg");
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), 180);
}

TEST(SettingsWindow, ChoosingSlotThreeFollowsItsMarkAndPicture) {
  Session run;
  run.desktop.addPicture("/p/three.gif", 64, 32);
  run.writeIni(
      "0,\"\",0,0,0,0\r\n0,\"\",0,0,0,0\r\n1,\"/p/three.gif\",0,0,0,0\r\n0,\"\",0,0,0,0\r\n");
  run.start();
  // frame(n) is null for a slot whose frame is not loaded, so only the loaded ones are hidden. The
  // void() gives both branches of the conditional the same type.
  for (int n = 1; n <= 5; ++n) run.frame(n) ? run.frame(n)->hide() : void();
  run.combo().select("3");
  EXPECT_EQ(run.app->CurrentSlot, 3);
  EXPECT_EQ(run.check().value(), 1);
  ASSERT_NE(run.form1().Image1->picture(), nullptr);
  EXPECT_EQ(run.form1().Image1->picture()->widthPixels(), 64);
  EXPECT_EQ(run.form1().Label1->caption(), "64×32　ピクセル");
  // The record held 0 × 0, so these sizes were measured when the slot was shown: (64 + 2) × 15 =
  // 990 and (32 + 2) × 15 = 510.
  EXPECT_EQ(run.app->Slots.PhotoWidth(3), 990);
  EXPECT_EQ(run.app->Slots.PhotoHeight(3), 510);
  EXPECT_TRUE(run.form1().Command2->enabled());
  // Choosing slot 3 does not change its mark.
  EXPECT_EQ(run.app->Slots.ShowFlag(3), 1);
  // Slot 4 has an empty record. Moving there has to clear what slot 3 left in the preview, the
  // label and the hang button.
  run.combo().select("4");
  EXPECT_EQ(run.check().value(), 0);
  EXPECT_EQ(run.form1().Label1->caption(), "");
  EXPECT_EQ(run.form1().Image1->picture(), nullptr);
  EXPECT_FALSE(run.form1().Command2->enabled());
  // The box went from 1 to 0 when slot 4 was shown. That change comes from loading the slot and
  // must not be written back as a click into slot 3, the one shown before.
  EXPECT_EQ(run.app->Slots.ShowFlag(3), 1);
}

TEST(SettingsWindow, TickingTheBoxChangesOnlyItsSlotAndShowsNoFrame) {
  Session run;
  run.start();
  run.combo().select("3");
  run.check().click();
  EXPECT_EQ(run.app->Slots.ShowFlag(3), 1);
  // The other four slots are checked one by one, since a tick written to the wrong slot would
  // leave slot 3 looking right only by chance.
  for (int n : {1, 2, 4, 5}) EXPECT_EQ(run.app->Slots.ShowFlag(n), 0) << n;
  // The mark concerns the next start, so ticking it loads no frame now.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(run.frame(n), nullptr) << n;
  run.check().click();
  EXPECT_EQ(run.app->Slots.ShowFlag(3), 0);
}

TEST(SettingsWindow, AnOddMarkShowsGreyedAndIsKeptUntilClicked) {
  Session run;
  // The marks 2 and 7 are neither 0 nor 1. Both appear as box value 2, the greyed state, while the
  // slots go on holding the numbers from the file.
  run.writeIni("0,\"\",0,0,0,0\r\n2,\"\",0,0,0,0\r\n7,\"\",0,0,0,0\r\n");
  run.start();
  run.combo().select("2");
  EXPECT_EQ(run.check().value(), 2);
  run.combo().select("3");
  EXPECT_EQ(run.check().value(), 2);
  // Showing 7 as 2 must not store the 2. Reading the slots after both were displayed proves that
  // display alone rewrites neither.
  EXPECT_EQ(run.app->Slots.ShowFlag(3), 7);
  EXPECT_EQ(run.app->Slots.ShowFlag(2), 2);
  run.check().click();  // a click on the greyed mark ticks the box
  EXPECT_EQ(run.app->Slots.ShowFlag(3), 1);
}

// 320 × 240 at 15 and at 12 twips per pixel.
TEST(SettingsWindow, ChoosingAPhotoMeasuresItAndShowsItsSize) {
  struct Case {
    float tpp;
    int width, height;
  };
  // The stored size is (pixels + 2) × twips per pixel: (320 + 2) × 15 = 4830 and (240 + 2) × 15 =
  // 3630, or 322 × 12 = 3864 and 242 × 12 = 2904.
  for (const Case c : {Case{15, 4830, 3630}, {12, 3864, 2904}}) {
    Session run(c.tpp);
    run.desktop.addPicture("/p/320.bmp", 320, 240);
    run.start();
    run.combo().select("2");
    run.choosePhoto("/p/320.bmp");
    EXPECT_EQ(run.desktop.dialogFilters.back(),
              "画像ファイル|*.bmp;*.jpg;*.jpeg;*.gif|全てのファイル|*.*|");
    EXPECT_EQ(run.app->Slots.PhotoPath(2), "/p/320.bmp");
    EXPECT_EQ(run.app->Slots.PhotoWidth(2), c.width) << c.tpp;
    EXPECT_EQ(run.app->Slots.PhotoHeight(2), c.height) << c.tpp;
    EXPECT_EQ(run.form1().Label1->caption(), "320×240　ピクセル");
    EXPECT_TRUE(run.form1().Command2->enabled());
    // One decode serves the preview and the measuring box.
    EXPECT_EQ(run.desktop.decodeCount["/p/320.bmp"], 1);
    // Compares the picture objects themselves, not their contents: both controls have to hold the
    // same one.
    EXPECT_EQ(run.form1().Picture1->picture(), run.form1().Image1->picture());
    // Choosing the same file again measures it again.
    run.choosePhoto("/p/320.bmp");
    EXPECT_EQ(run.form1().Label1->caption(), "320×240　ピクセル");
    EXPECT_TRUE(run.desktop.messageBoxes.empty());
  }
}

TEST(SettingsWindow, CancellingOrABadChoiceChangesNothing) {
  Session run;
  run.desktop.addPicture("/p/a.jpg", 100, 80);
  run.desktop.addPicture("/p/huge.jpg", 90000, 90000);
  // Listed as too large as well as added, so that this file takes the path with its own message,
  // while notes.txt is no picture at all.
  run.desktop.tooLarge.insert("/p/huge.jpg");
  run.start();
  run.choosePhoto("/p/a.jpg");
  // Takes a snapshot of slot 1 and its displays. The picture is compared by identity, so decoding
  // the same file again into a new object would count as a change.
  const auto before = [&] {
    return std::make_tuple(run.app->Slots.PhotoPath(1), run.app->Slots.PhotoWidth(1),
                           run.app->Slots.PhotoHeight(1), run.form1().Image1->picture(),
                           run.form1().Label1->caption(), run.form1().Command2->enabled());
  };
  const auto state = before();
  // An answer of nullopt stands for a dialog closed without a file. It has to be queued before the
  // click that opens the dialog.
  run.desktop.dialogAnswers.push_back(std::nullopt);  // cancel
  run.button(run.form1().Command1).click();
  EXPECT_EQ(before(), state);
  EXPECT_TRUE(run.desktop.messageBoxes.empty());

  for (const char* bad : {"/p/notes.txt", "/p/huge.jpg"}) {
    run.choosePhoto(bad);
    EXPECT_EQ(before(), state) << bad;
    ASSERT_FALSE(run.desktop.messageBoxes.empty());
    EXPECT_NE(run.desktop.messageBoxes.back().text.find(bad), std::string::npos);
    EXPECT_EQ(run.desktop.messageBoxes.back().title, "ソモレア");
  }
  // Reads the last message, which belongs to huge.jpg only because that file comes second in the
  // loop above.
  EXPECT_NE(
      run.desktop.messageBoxes.back().text.find("写真が大きすぎて読み込めません（90000×90000"),
      std::string::npos);
}

TEST(SettingsWindow, CancelWithoutAPhotoLeavesTheSlotEmpty) {
  Session run;
  run.start();
  run.desktop.dialogAnswers.push_back(std::nullopt);
  run.button(run.form1().Command1).click();
  EXPECT_EQ(run.app->Slots.PhotoPath(1), "");
  EXPECT_FALSE(run.form1().Command2->enabled());
}

TEST(SettingsWindow, TwoSlotsMayHoldTheSamePathWithTheirOwnSizes) {
  Session run;
  run.desktop.addPicture("/p/a.jpg", 100, 80);
  run.start();
  run.choosePhoto("/p/a.jpg");
  run.combo().select("2");
  run.choosePhoto("/p/a.jpg");
  EXPECT_EQ(run.app->Slots.PhotoPath(1), run.app->Slots.PhotoPath(2));
  // Each slot is measured for itself: (100 + 2) × 15 = 1530 in both, though the path is the same.
  EXPECT_EQ(run.app->Slots.PhotoWidth(1), 1530);
  EXPECT_EQ(run.app->Slots.PhotoWidth(2), 1530);
}

// A chooser text typed by hand is read at the next activation; one that names no slot never
// takes the window outside the five slots, and the chooser shows the last valid slot again.
TEST(SettingsWindow, TypedChooserText) {
  struct Case {
    const char* typed;
    int slot;
    const char* shown;
  };
  // Halves go to the even neighbour, so 2.5 gives slot 2 and 3.5 gives slot 4. Accepted text stays
  // as typed, even with its leading space; refused text is replaced by the last valid slot.
  for (const Case c : {Case{"4", 4, "4"},
                       {" 5", 5, " 5"},
                       {"2.5", 2, "2.5"},
                       {"3.5", 4, "3.5"},
                       {"0", 3, "3"},
                       {"6", 3, "3"},
                       {"abc", 3, "3"},
                       {"", 3, "3"},
                       {"300", 3, "3"},
                       {"-1", 3, "3"},
                       {"1e9", 3, "3"}}) {
    Session run;
    run.start();
    // Starts from slot 3 rather than the initial slot 1, so that falling back to the last valid
    // slot can be told from a reset to the first.
    run.combo().select("3");
    run.form1Window().hide();
    run.combo().type(c.typed);
    run.form1Window().show();  // shown again: activated
    EXPECT_EQ(run.app->CurrentSlot, c.slot) << c.typed;
    EXPECT_EQ(run.combo().text(), c.shown) << c.typed;
    // The marks all start at 0, so one click sets 1 in the slot the window really works on,
    // whatever the chooser shows.
    run.check().click();  // touches the current slot only
    EXPECT_EQ(run.app->Slots.ShowFlag(c.slot), 1) << c.typed;
  }
}

// A valid number typed into the chooser shows that slot, once the window is activated again,
// exactly as choosing it in the list does: the mark, the preview, the size and the hang button
// all belong to the slot the window works on.
TEST(SettingsWindow, ATypedSlotNumberShowsThatSlotAtTheNextActivation) {
  struct Case {
    const char* typed;
    int check;
    const char* label;
    bool hangs;
  };
  // Slot 3 has a marked photo of 60 × 40. Slot 5 has no record in the file below and must show as
  // empty, with nothing left over from slot 1.
  for (const Case c : {Case{"3", 1, "60×40　ピクセル", true}, {" 5", 0, "", false}}) {
    Session run;
    run.desktop.addPicture("/p/a.jpg", 100, 80);
    run.desktop.addPicture("/p/b.jpg", 60, 40);
    run.writeIni(
        "0,\"/p/a.jpg\",0,0,1530,1230\r\n0,\"\",0,0,0,0\r\n"
        "1,\"/p/b.jpg\",0,0,930,630\r\n");
    run.start();
    run.form1Window().show();
    // Makes sure slot 1 is on display first; otherwise the checks after the switch could pass
    // without anything having changed.
    ASSERT_EQ(run.form1().Label1->caption(), "100×80　ピクセル");
    run.form1Window().hide();
    run.combo().type(c.typed);
    run.form1Window().show();
    EXPECT_EQ(run.combo().text(), c.typed);
    EXPECT_EQ(run.check().value(), c.check) << c.typed;
    EXPECT_EQ(run.form1().Label1->caption(), c.label) << c.typed;
    EXPECT_EQ(run.form1().Command2->enabled(), c.hangs) << c.typed;
    const auto& shown = run.form1().Image1->picture();
    EXPECT_EQ(shown ? shown->sourcePath() : "", c.hangs ? "/p/b.jpg" : "") << c.typed;
    if (c.hangs) {
      // The mark of slot 3 already brought its frame up at the start. It is hidden here so that
      // its being visible later can only come from the button.
      run.frame(3)->hide();
      run.button(run.form1().Command2).click();
      ASSERT_TRUE(run.frame(3)->visible());
      EXPECT_EQ(run.frame(3)->picture()->sourcePath(), "/p/b.jpg");
      // The frame is sized in pixels, without the 2 added in the stored size: 930 / 15 − 2 = 60.
      EXPECT_EQ(run.frame(3)->state.rect.width, 60);
    }
    // Slot 1 was unmarked and stays so: the mark loaded for the typed slot must not land in the
    // slot left behind.
    EXPECT_EQ(run.app->Slots.ShowFlag(1), 0) << c.typed;
  }
}

TEST(SettingsWindow, HiddenAndShownAgainKeepsItsDisplays) {
  Session run;
  run.desktop.addPicture("/p/a.jpg", 100, 80);
  run.start();
  // Uses slot 2, since a window that was set up afresh would show slot 1 and the difference would
  // be seen.
  run.combo().select("2");
  run.choosePhoto("/p/a.jpg");
  run.button(run.form1().Command2).click();  // hang: hides the window
  EXPECT_FALSE(run.form1Window().visible());
  run.trayPress(platform::WM_LBUTTONDOWN, "写真の変更");
  EXPECT_TRUE(run.form1Window().visible());
  EXPECT_EQ(run.combo().text(), "2");
  EXPECT_EQ(run.form1().Label1->caption(), "100×80　ピクセル");
  EXPECT_TRUE(run.form1().Command2->enabled());
  // With the settings window shown, the change, release and remove items are greyed.
  EXPECT_FALSE(run.form1().m1->enabled());
  EXPECT_FALSE(run.form1().m3->enabled());
  EXPECT_FALSE(run.form1().m4->enabled());
}

TEST(SettingsWindow, EveryControlThatDoesSomethingSaysSoInOneJapaneseLine) {
  Session run;
  run.start();
  Form1& f = run.form1();
  const std::pair<platform::Control*, const char*> controls[] = {
      {f.Combo1, "番号"},       {f.Command1, "選びます"}, {f.Image1, "プレビュー"},
      {f.Label1, "ピクセル"},   {f.Check1, "次回"},       {f.Command2, "右クリック"},
      {f.Command3, "外します"},
  };
  for (const auto& [control, mentions] : controls) {
    const std::string tip = control->toolTip();
    // Puts the tip into the failure output, as the loop variable alone would not tell which
    // control failed.
    SCOPED_TRACE(tip);
    EXPECT_NE(tip.find(mentions), std::string::npos);
    EXPECT_EQ(tip.find('\n'), std::string::npos);
    // In UTF-8 a byte below 0x80 is an ASCII character, so a tip starting with one is not
    // Japanese. The cast matters because plain char may be signed, which would make the higher
    // bytes negative and always below 0x80.
    EXPECT_FALSE(tip.empty() || static_cast<unsigned char>(tip[0]) < 0x80);  // Japanese
  }
  // The pinned frame's way of vanishing is told where a photo is hung.
  EXPECT_NE(f.Command2->toolTip().find("消えます"), std::string::npos);
}

}  // namespace
}  // namespace somorea::testing
