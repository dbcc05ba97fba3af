// Operations-menu commands handed over by a later start: each does what choosing its item in
// the tray's pop-up does, under the same enabled states.
#include <algorithm>
#include <functional>
#include <sstream>

#include "fixture.h"
#include "tray/menu_commands.h"

namespace somorea::testing {
namespace {

using tray::MenuCommand;

// What a user can see or reach after a command: every frame, the settings window, the
// operations items' enabled states, and whether the program ended.
std::string View(Session& run) {
  std::ostringstream out;
  for (int n = 1; n <= 5; ++n) {
    SimFrameWindow* f = run.frame(n);
    out << "Form" << n + 1 << ":";
    if (!f) {
      out << "unloaded ";
      continue;
    }
    out << (f->visible() ? "shown" : "hidden") << (f->state.topmost ? ",top" : "")
        << (f->timer().enabled() ? ",timer" : "") << " ";
  }
  Form1& form = run.form1();
  out << "Form1:" << (run.form1Window().visible() ? "shown" : "hidden")
      << " m1=" << form.m1->enabled() << " m3=" << form.m3->enabled()
      << " m4=" << form.m4->enabled() << " ended=" << run.desktop.processEnded;
  return out.str();
}

struct State {
  const char* name;
  std::function<void(Session&)> prepare;
};

void PinFrame1(Session& run) {
  run.desktop.movePointer(150, 100);
  run.desktop.pressButton(platform::kRightButton);
  run.desktop.releaseButton(platform::kRightButton);
  run.desktop.movePointer(1000, 1000);
  run.desktop.advance(100);
}

const State kStates[] = {
    {"restored, window never shown", [](Session&) {}},
    {"a frame pinned", PinFrame1},
    {"settings window shown", [](Session& run) { run.trayPress(513, "写真の変更"); }},
    {"pinned, then window shown",
     [](Session& run) {
       PinFrame1(run);
       run.trayPress(513, "写真の変更");
     }},
    {"frames removed", [](Session& run) { run.trayPress(513, "写真を外す"); }},
};

void Start(Session& run) {
  run.desktop.addPicture("/p/a.jpg", 200, 150);
  run.writeIni("1,\"/p/a.jpg\",600,1440,3030,2280\r\n");
  run.start();
}

TEST(MenuRequests, EachCommandDoesWhatItsTrayItemDoesInEveryState) {
  for (const State& state : kStates) {
    for (MenuCommand command :
         {MenuCommand::kChange, MenuCommand::kRemove, MenuCommand::kRelease, MenuCommand::kExit}) {
      SCOPED_TRACE(std::string(state.name) + " / " + std::string(tray::MenuCommandName(command)));
      Session byTray;
      Start(byTray);
      state.prepare(byTray);
      const bool enabled = [&] {
        Form1& f = byTray.form1();
        platform::MenuItem* items[] = {f.m1, f.m4, f.m3, f.mend};
        return items[static_cast<int>(command)]->enabled();
      }();
      const std::string before = View(byTray);
      byTray.trayPress(513, std::string(tray::MenuCommandCaption(command)));

      Session byRequest;
      Start(byRequest);
      state.prepare(byRequest);
      tray::AnswerRequest(*byRequest.app, tray::MenuRequestLine(command));
      if (enabled) {
        EXPECT_EQ(View(byRequest), View(byTray));
        if (command == MenuCommand::kExit) {
          EXPECT_EQ(byRequest.ini(), byTray.ini());
        }
      } else {
        // A greyed item: nothing happens at all, not even what the tray press does.
        EXPECT_EQ(View(byRequest), before);
      }
    }
  }
}

TEST(MenuRequests, AGreyedCommandIsRefused) {
  Session run;
  run.start();  // no photo restored: the window is shown and only 終了 is enabled
  run.form1Window().show();
  ASSERT_FALSE(run.form1().m4->enabled());
  EXPECT_FALSE(tray::RunMenuCommand(*run.app, MenuCommand::kRemove));
  EXPECT_FALSE(tray::RunMenuCommand(*run.app, MenuCommand::kRelease));
  EXPECT_FALSE(tray::RunMenuCommand(*run.app, MenuCommand::kChange));
  EXPECT_TRUE(tray::RunMenuCommand(*run.app, MenuCommand::kExit));
  EXPECT_TRUE(run.desktop.processEnded);
  EXPECT_NE(run.ini(), "<none>");  // the layout was written
  // After the end nothing more is carried out.
  EXPECT_FALSE(tray::RunMenuCommand(*run.app, MenuCommand::kExit));
}

TEST(MenuRequests, AShowRequestShowsTheSettingsWindowAndOddLinesDoNothing) {
  Session run;
  Start(run);
  const std::string before = View(run);
  for (const char* line : {"", "\n", "shows\n", "menu\n", "menu \n", "menu Exit\n", "menu 終了\n",
                           " menu exit\n", "menu exit \n", "menu exit\nmenu exit\n"}) {
    tray::AnswerRequest(*run.app, line);
    EXPECT_EQ(View(run), before) << line;
  }
  tray::AnswerRequest(*run.app, tray::ShowRequestLine("1234"));
  EXPECT_TRUE(run.form1Window().visible());
  // Shown already, with a frame pinned and another raised over it: a show request brings it to
  // the front and activates it again.
  PinFrame1(run);
  ASSERT_TRUE(run.form1().m3->enabled());
  run.app->frame(2).get();  // Form3, loaded hidden
  SimFrameWindow& over = *run.frame(2);
  over.setLeft(run.form1Window().left());
  over.setTop(run.form1Window().top());
  over.show();
  const auto place = [&run](const std::string& caption) {
    const auto order = run.desktop.stacking();
    return std::find(order.begin(), order.end(), caption) - order.begin();
  };
  ASSERT_LT(place("Form3"), place(kProgramTitle.source));
  tray::AnswerRequest(*run.app, tray::ShowRequestLine("1235"));
  EXPECT_LT(place(kProgramTitle.source), place("Form3"));
  Form1& form = run.form1();
  EXPECT_FALSE(form.m3->enabled());  // activated: Form_Activate ran
  // The start's stamp reaches the desktop before the window comes up; a command without one
  // clears it.
  tray::AnswerRequest(*run.app, tray::MenuRequestLine(MenuCommand::kExit));
  EXPECT_EQ(run.desktop.laterStarts, (std::vector<std::string>{"1234", "1235", ""}));
}

}  // namespace
}  // namespace somorea::testing
