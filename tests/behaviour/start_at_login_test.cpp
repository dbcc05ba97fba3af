// The settings window's ログイン時に起動: off by default, turned over by each click, and its mark
// shows what the desktop holds, also when it was set meanwhile from a terminal.
#include "fixture.h"

namespace somorea::testing {
namespace {

TEST(StartAtLogIn, OffByDefaultAndEachClickTurnsItOver) {
  Session run;
  run.start();
  Form1& form = run.form1();
  EXPECT_EQ(form.menu3->caption(), "設定");
  EXPECT_EQ(form.m5->caption(), "ログイン時に起動");
  EXPECT_TRUE(run.item(form.m5).checkable);
  EXPECT_FALSE(form.m5->checked());
  EXPECT_FALSE(run.desktop.startAtLogIn);
  for (const bool wanted : {true, false, true}) {
    run.item(form.m5).click();
    EXPECT_EQ(run.desktop.startAtLogIn, wanted);
    EXPECT_EQ(form.m5->checked(), wanted);
  }
  EXPECT_TRUE(run.desktop.messageBoxes.empty());
  // Nothing of the layout: photo.ini is not touched by it.
  run.desktop.advance(5000);
  EXPECT_EQ(run.ini(), "<none>");
}

TEST(StartAtLogIn, TheMarkFollowsWhatWasSetMeanwhile) {
  Session run;
  run.desktop.startAtLogIn = true;  // turned on at an earlier run
  run.start();
  EXPECT_TRUE(run.form1().m5->checked());
  run.form1Window().hide();
  run.desktop.startAtLogIn = false;  // somorea --autostart off, while the window was hidden
  run.form1Window().show();
  EXPECT_FALSE(run.form1().m5->checked());
  run.item(run.form1().m5).click();
  EXPECT_TRUE(run.desktop.startAtLogIn);
}

TEST(StartAtLogIn, AFailureIsToldAndTheMarkStaysTrue) {
  Session run;
  run.start();
  run.desktop.startAtLogInError = "/home/user/.config/autostart: Permission denied";
  run.item(run.form1().m5).click();
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(run.desktop.messageBoxes[0].text,
            "ログイン時に起動する設定を変更できませんでした。\n"
            "/home/user/.config/autostart: Permission denied");
  EXPECT_EQ(run.desktop.messageBoxes[0].title, "ソモレア");
  EXPECT_FALSE(run.desktop.startAtLogIn);
  EXPECT_FALSE(run.form1().m5->checked());
}

}  // namespace
}  // namespace somorea::testing
