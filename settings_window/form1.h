// Form1, the settings window: slot chooser, photo choice, preview and size, the mark for the
// next start, hang and remove; its menus are the tray's operations menu and the help menu.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui_text.h"
#include "platform/windows.h"
#include "settings_window/enabled_states.h"
#include "settings_window/picture_box.h"

namespace somorea {

class App;

inline constexpr platform::UiText kPhotoFilter =
    platform::Ui("Form1", "画像ファイル|*.bmp;*.jpg;*.jpeg;*.gif|全てのファイル|*.*|");

// The preview Image1's place in the window, twips.
inline constexpr platform::ControlPlace kPreviewPlace{120, 660, 2355, 1695, -1};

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
  // A file dropped on the window: chosen for the current slot as the dialog's choice is.
  void Form_OLEDragDrop(const std::string& file);
  // A photo handed over from outside: chosen into the first free slot and hung, or refused
  // with the message the dialog's choice would give.
  void HangHandedPhoto(const std::string& file);
  void RefreshPreview();
  void Command2_Click();
  void Command3_Click();
  // "ログイン時に起動": turns the desktop's start at log-in over; the mark shows what holds.
  void m5_Click();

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
  platform::Menu* menu3 = nullptr;
  platform::MenuItem* m5 = nullptr;  // start at log-in, off until the user turns it on

 private:
  void CreateControls();
  void CreateMenus();
  void SetToolTips();
  // CurrentSlot from the chooser's text. A text that names no slot 1 to 5 leaves CurrentSlot at
  // the last valid slot and puts that slot's number back into the chooser.
  void SetCurrentSlotFromChooser();
  // A chosen file: checked, loaded and shown for the current slot, or refused with a message.
  void ChoosePhoto(const std::string& file);
  // The checks of a chosen file and its picture, or nothing after the message that refuses it.
  std::optional<platform::Picture> LoadChosenPhoto(const std::string& file);
  // A picture that passed them, stored and shown for the current slot.
  void StoreChosenPhoto(const std::string& file, const platform::Picture& picture);
  // The most pixels the preview shows of a picture.
  platform::PixelSize PreviewSize() const;
  // Shows a loaded picture for the current slot and stores the size it hangs at: its hanging
  // size, or with keepWheelSize the slot's stored size where that is a wheel size of it.
  void ShowPicture(const platform::Picture& picture, bool keepWheelSize);
  void ShowUnusable(const std::string& why);
  // A text of the window in the user's language.
  std::string say(platform::UiText text) const;

  App& app_;
  std::unique_ptr<platform::FormWindow> window_;
  bool settingCheckFromSlot_ = false;
};

}  // namespace somorea
