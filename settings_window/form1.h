// Form1, the settings window: slot chooser, photo choice, preview and size, the mark for the
// next start, hang and remove; its menus are the tray's operations menu and the help menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/windows.h"
#include "settings_window/enabled_states.h"
#include "settings_window/picture_box.h"

namespace somorea {

class App;

inline constexpr const char* kPhotoFilter =
    "画像ファイル|*.bmp;*.jpg;*.jpeg;*.gif|全てのファイル|*.*|";

class Form1 {
 public:
  // Loading creates the window from its design, hidden, and runs Form_Load.
  explicit Form1(App& app);
  ~Form1();

  platform::FormWindow& window() { return *window_; }

  void ApplyEnabledStates(EnabledEvent event);

  void Form_Load();
  void Form_Activate();
  void Combo1_Click();
  void Check1_Click();
  void Command1_Click();
  void RefreshPreview();
  void Command2_Click();
  void Command3_Click();

  // Controls, in the order the window defines them.
  platform::ComboBox* Combo1 = nullptr;
  platform::CommandButton* Command3 = nullptr;
  std::unique_ptr<PictureBox> Picture1;
  platform::CommandButton* Command2 = nullptr;
  platform::CheckBox* Check1 = nullptr;
  platform::CommandButton* Command1 = nullptr;
  platform::Label* Label2 = nullptr;
  platform::ImageBox* Image1 = nullptr;
  platform::Label* Label1 = nullptr;

  platform::Menu* menu = nullptr;
  platform::MenuItem* m1 = nullptr;
  platform::MenuItem* m4 = nullptr;
  platform::MenuItem* m3 = nullptr;
  platform::MenuItem* mend = nullptr;
  platform::Menu* menu2 = nullptr;
  platform::MenuItem* m2_1 = nullptr;
  platform::MenuItem* m2_2 = nullptr;

 private:
  void CreateControls();
  void CreateMenus();
  // CurrentSlot from the chooser's text. A text that names no slot 1 to 5 leaves CurrentSlot at
  // the last valid slot and puts that slot's number back into the chooser.
  void SetCurrentSlotFromChooser();
  // Shows a loaded picture for the current slot and measures it; false when its size does not
  // fit the 16-bit size fields (nothing is changed then).
  bool ShowPicture(const platform::Picture& picture);
  void ShowSizeLabel();
  void ShowUnusable(const std::string& why);

  App& app_;
  std::unique_ptr<platform::FormWindow> window_;
  bool settingCheckFromSlot_ = false;
};

}  // namespace somorea
