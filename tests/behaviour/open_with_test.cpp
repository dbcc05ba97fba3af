// Photos handed to the program from outside ("Open with", file arguments, a later start's
// request): each goes into the first free slot and hangs, checked as a choice in the dialog is.
#include "fixture.h"
#include "tray/menu_commands.h"

namespace somorea::testing {
namespace {

bool Hanging(Session& run, int slot) {
  SimFrameWindow* f = run.frame(slot);
  return f && f->visible();
}

// Slot 1 restored and hanging; slot 2 holds a photo that is not on the desktop.
void Start(Session& run) {
  for (const char* p :
       {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg", "/p/e.jpg", "/p/f.jpg", "/p/g.jpg"}) {
    run.desktop.addPicture(p, 200, 150);
  }
  run.writeIni(
      "1,\"/p/a.jpg\",600,1440,3030,2280\r\n"
      "0,\"/p/b.jpg\",0,0,3030,2280\r\n");
  run.start();
}

TEST(OpenWith, EachPhotoHangsInTheFirstFreeSlotEmptyOnesFirst) {
  Session run;
  Start(run);
  run.form1Window().show();  // the settings window open meanwhile
  struct Step {
    const char* file;
    int slot;
  };
  for (const Step& step :
       {Step{"/p/c.jpg", 3}, Step{"/p/d.jpg", 4}, Step{"/p/e.jpg", 5}, Step{"/p/f.jpg", 2}}) {
    SCOPED_TRACE(step.file);
    tray::AnswerRequest(*run.app, tray::OpenRequestLine(step.file));
    EXPECT_EQ(run.app->Slots.PhotoPath(step.slot), step.file);
    EXPECT_TRUE(Hanging(run, step.slot));
    EXPECT_EQ(run.frame(step.slot)->picture()->sourcePath(), step.file);
    // As after 写真を飾る: the window hides, the chooser names the slot hung.
    EXPECT_FALSE(run.form1Window().visible());
    EXPECT_EQ(run.combo().text(), std::to_string(step.slot));
    EXPECT_TRUE(run.form1().m1->enabled());
  }
  EXPECT_EQ(run.app->Slots.PhotoPath(1), "/p/a.jpg");
  EXPECT_TRUE(run.desktop.messageBoxes.empty());
  // All five hang: the sixth is refused and nothing changes.
  tray::OpenPhoto(*run.app, "/p/g.jpg");
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(run.desktop.messageBoxes[0].title, "ソモレア");
  EXPECT_NE(run.desktop.messageBoxes[0].text.find("写真は 5 枚まで飾れます。\n/p/g.jpg"),
            std::string::npos);
  for (int n = 1; n <= 5; ++n) EXPECT_NE(run.app->Slots.PhotoPath(n), "/p/g.jpg");
  // A photo taken down frees its slot again.
  run.frame(4)->hide();
  tray::OpenPhoto(*run.app, "/p/g.jpg");
  EXPECT_EQ(run.app->Slots.PhotoPath(4), "/p/g.jpg");
  EXPECT_TRUE(Hanging(run, 4));
}

TEST(OpenWith, ARefusedPhotoGetsTheDialogsMessageAndChangesNothing) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"no picture", "/p/notes.txt"},
      {"too large", "/p/huge.jpg"},
      {"a name photo.ini cannot hold", "/p/say \"cheese\".jpg"},
      {"a line break in the name", "/p/two\nlines.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file chosen in the dialog, for the message it gives.
    Session byDialog;
    byDialog.desktop.addPicture("/p/huge.jpg", 30000, 30000);
    byDialog.desktop.tooLarge.insert("/p/huge.jpg");
    Start(byDialog);
    byDialog.form1Window().show();
    byDialog.choosePhoto(c.file);
    ASSERT_EQ(byDialog.desktop.messageBoxes.size(), 1u);

    // What the end writes when nothing was handed over.
    Session untouched;
    Start(untouched);
    untouched.form1Window().show();
    untouched.combo().select("1");
    tray::RunMenuCommand(*untouched.app, tray::MenuCommand::kExit);

    Session run;
    run.desktop.addPicture("/p/huge.jpg", 30000, 30000);
    run.desktop.tooLarge.insert("/p/huge.jpg");
    Start(run);
    run.form1Window().show();
    run.combo().select("1");
    // Through the running copy's socket, so the name also crosses a request line.
    tray::AnswerRequest(*run.app, tray::OpenRequestLine(c.file));
    ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(run.desktop.messageBoxes[0].text, byDialog.desktop.messageBoxes[0].text);
    EXPECT_EQ(run.desktop.messageBoxes[0].style, byDialog.desktop.messageBoxes[0].style);
    for (int n = 3; n <= 5; ++n) {
      EXPECT_EQ(run.app->Slots.PhotoPath(n), "");
      EXPECT_FALSE(Hanging(run, n));
    }
    // The window shows the slot it showed before, still open.
    EXPECT_EQ(run.combo().text(), "1");
    EXPECT_EQ(run.app->CurrentSlot, 1);
    EXPECT_TRUE(run.form1Window().visible());
    // Not a field of any record changed, not even the free slot's sizes.
    tray::RunMenuCommand(*run.app, tray::MenuCommand::kExit);
    EXPECT_EQ(run.ini(), untouched.ini());
  }
}

TEST(OpenWith, AStartWithNothingToRestoreHangsTheHandedPhotoAndHidesTheWindow) {
  Session run;
  run.desktop.addPicture("/p/a.jpg", 200, 150);
  run.start();
  ASSERT_TRUE(run.form1Window().visible());
  tray::OpenPhoto(*run.app, "/p/a.jpg");
  EXPECT_TRUE(Hanging(run, 1));
  EXPECT_FALSE(run.form1Window().visible());
  EXPECT_EQ(run.frame(1)->state.rect.width, 200);
}

}  // namespace
}  // namespace somorea::testing
