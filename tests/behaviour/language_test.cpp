// The user's language: every text the program shows goes through the desktop's translation,
// the values put into a message after it.
#include <string>

#include "fixture.h"
#include "tray/menu_commands.h"
#include "tray/tray_menu.h"

namespace somorea::testing {
namespace {

// A stand-in language that marks each text with its context, so that a text shown without
// translation stands out.
std::string Marked(platform::UiText text) {
  return std::string("[") + text.context + "]" + text.source;
}

bool IsMarked(const std::string& shown) { return !shown.empty() && shown.front() == '['; }

class Language : public ::testing::Test {
 protected:
  Language() {
    run.desktop.translate = Marked;
    run.desktop.addPicture("/p/a.jpg", 100, 80);
  }
  Session run;
};

TEST_F(Language, TheWindowItsControlsMenusAndTipsAreTranslated) {
  run.start();
  SimFormWindow* window = run.desktop.form("[app]ソモレア");
  ASSERT_NE(window, nullptr);
  Form1& f = run.form1();
  for (const platform::CommandButton* b : {f.Command1, f.Command2, f.Command3}) {
    EXPECT_TRUE(IsMarked(b->caption())) << b->caption();
  }
  EXPECT_EQ(f.Label2->caption(), "[Form1]No.");
  for (const platform::Control* c : std::initializer_list<const platform::Control*>{
           f.Combo1, f.Command1, f.Image1, f.Label1, f.Check1, f.Command2, f.Command3}) {
    EXPECT_TRUE(IsMarked(c->toolTip())) << c->toolTip();
  }
  // A screen reader's names: the preview and the size label, the chooser by "No.".
  EXPECT_EQ(f.Image1->accessibleName(), "[Form1]プレビュー");
  EXPECT_EQ(f.Label1->accessibleName(), "[Form1]写真の大きさ");
  EXPECT_EQ(static_cast<platform::sim::SimLabel*>(f.Label2)->labelFor, f.Combo1);
  EXPECT_EQ(static_cast<platform::sim::SimMenu*>(f.menu2)->accessKey, 'H');
  EXPECT_EQ(static_cast<platform::sim::SimMenu*>(f.menu3)->accessKey, 'N');
  for (const platform::Menu* m : {f.menu, f.menu2, f.menu3}) EXPECT_TRUE(IsMarked(m->caption()));
  for (const platform::MenuItem* i : {f.m1, f.m4, f.m3, f.mend, f.m2_1, f.m2_2, f.m5}) {
    EXPECT_EQ(i->caption().rfind("[menu]", 0), 0u) << i->caption();
  }
  ASSERT_EQ(run.desktop.trayIcons.size(), 1u);
  EXPECT_STREQ(run.desktop.trayIcons.begin()->second.szTip, "[app]ソモレア");
}

TEST_F(Language, MessagesAreTranslatedBeforeTheirValuesGoIn) {
  run.start();
  run.choosePhoto("/p/a.jpg");
  EXPECT_EQ(run.form1().Label1->caption(), "[Form1]100×80　ピクセル");
  EXPECT_EQ(run.desktop.dialogFilters.back().rfind("[Form1]画像ファイル|", 0), 0u);
  // A file that is no picture: its name stands in the translated text as it is, "%2" too.
  run.choosePhoto("/p/%2.txt");
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(run.desktop.messageBoxes[0].title, "[app]ソモレア");
  EXPECT_EQ(run.desktop.messageBoxes[0].text,
            "[Form1]写真を読み込めませんでした。\n/p/%2.txt\n\nBMP、JPEG、GIF のファイルを選んで"
            "ください。");
  run.form1().m2_2->onClick();
  EXPECT_EQ(run.desktop.messageBoxes.back().title, "[tray]バージョン情報");
  EXPECT_EQ(run.desktop.messageBoxes.back().text,
            std::string("[tray]ソモレア バージョン ") + SOMOREA_VERSION + "\n" + SOMOREA_COPYRIGHT);
}

TEST_F(Language, TheStartAtLogInTheSixthHandedPhotoAndAFaultSpeakTheUsersLanguage) {
  run.start();
  run.desktop.startAtLogInError = "autostart: Permission denied";
  run.item(run.form1().m5).click();
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(run.desktop.messageBoxes[0].title, "[app]ソモレア");
  EXPECT_EQ(
      run.desktop.messageBoxes[0].text,
      "[Form1]ログイン時に起動する設定を変更できませんでした。\nautostart: Permission denied");

  for (const char* photo :
       {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/5.jpg", "/p/6.jpg"}) {
    run.desktop.addPicture(photo, 100, 80);
    tray::AnswerRequest(*run.app, tray::OpenRequestLine(photo));
  }
  ASSERT_EQ(run.desktop.messageBoxes.size(), 2u);
  EXPECT_EQ(run.desktop.messageBoxes[1].title, "[app]ソモレア");
  EXPECT_EQ(
      run.desktop.messageBoxes[1].text,
      "[Form1]写真は 5 枚まで飾れます。\n/p/6.jpg\n\n飾っている写真を外してから、もう一度開いて"
      "ください。");

  // An error without a text of its own: the unknown error, said in the box after the message.
  run.desktop.onFault(std::make_exception_ptr(42));
  ASSERT_EQ(run.desktop.messageBoxes.size(), 3u);
  EXPECT_EQ(run.desktop.messageBoxes[2].title, "[app]ソモレア");
  EXPECT_EQ(run.desktop.messageBoxes[2].text,
            "[app]予期しないエラーが起きたため、終了します。\n\n[app]不明なエラー");
}

TEST_F(Language, TheReasonAFileTooLargeIsNotReplacedIsTranslated) {
  run.writeIni("1,\"/p/" + std::string(1 << 20, 'x') + ".jpg\",0,0,0,0\r\n");
  run.start();
  tray::RunMenuCommand(*run.app, tray::MenuCommand::kExit);
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_NE(run.desktop.messageBoxes[0].text.find(
                "[app]大きすぎて全体を読めないファイルです。置き換えません"),
            std::string::npos)
      << run.desktop.messageBoxes[0].text;
}

TEST(FillIn, PutsEachValueInItsPlaceOnce) {
  using platform::FillIn;
  const struct {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* expected;
  } cases[] = {
      {"%1×%2 pixels", {"640", "480"}, "640×480 pixels"},
      {"%2 (%1)", {"a", "b"}, "b (a)"},   // another order
      {"%1 and %1", {"x"}, "x and x"},    // twice
      {"%1", {"%2"}, "%2"},               // a value is never read as a pattern
      {"100% %3 %", {"a"}, "100% %3 %"},  // no such value, a lone %
      {"no values", {}, "no values"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillIn(c.pattern, c.values), c.expected) << c.pattern;
}

}  // namespace
}  // namespace somorea::testing
