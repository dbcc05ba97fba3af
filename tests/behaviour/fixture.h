// A run of the program on the simulated desktop, and the user's view of it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "frames/photo_frame.h"
#include "platform/sim/sim_desktop.h"
#include "settings_window/form1.h"

namespace somorea::testing {

using platform::sim::SimCheckBox;
using platform::sim::SimComboBox;
using platform::sim::SimCommandButton;
using platform::sim::SimDesktop;
using platform::sim::SimFormWindow;
using platform::sim::SimFrameWindow;
using platform::sim::SimMenuItem;

inline constexpr const char* kDir = "/home/user/photos";

class Session {
 public:
  explicit Session(float twipsPerPixel = 15) : desktop(twipsPerPixel) {
    desktop.setCurrentDirectory(kDir);
  }

  std::string iniPath() const { return std::string(kDir) + "/photo.ini"; }
  void writeIni(const std::string& bytes) { desktop.files[iniPath()] = bytes; }
  std::string ini() const {
    auto it = desktop.files.find(iniPath());
    return it == desktop.files.end() ? std::string("<none>") : it->second;
  }
  // Starts the program: runs Main.
  App& start() {
    app = std::make_unique<App>(desktop);
    app->Main();
    return *app;
  }

  // What the user sees and touches.
  SimFrameWindow* frame(int slot) { return desktop.frame("Form" + std::to_string(slot + 1)); }
  SimFormWindow& form1Window() { return *desktop.form(kProgramTitle.source); }
  Form1& form1() { return app->form1().get(); }
  SimComboBox& combo() { return static_cast<SimComboBox&>(*form1().Combo1); }
  SimCheckBox& check() { return static_cast<SimCheckBox&>(*form1().Check1); }
  SimCommandButton& button(platform::CommandButton* b) {
    return static_cast<SimCommandButton&>(*b);
  }
  SimMenuItem& item(platform::MenuItem* m) { return static_cast<SimMenuItem&>(*m); }
  void choosePhoto(const std::string& path) {
    desktop.dialogAnswers.push_back(path);
    button(form1().Command1).click();
  }
  // A left or right press on the tray icon, then a click on a menu item ("" closes the menu).
  void trayPress(int message, const std::string& choice) {
    desktop.popupChoices.push_back(choice);
    desktop.trayMessage(form1Window().hWnd(), message);
  }
  bool trayIconPresent() const { return !desktop.trayIcons.empty(); }

  SimDesktop desktop;
  std::unique_ptr<App> app;
};

}  // namespace somorea::testing
