// A form on Win32: a fixed single border with a close box and a menu bar, native controls
// placed from twips.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/top_level_window.h"
#include "platform/win32/win32_controls.h"
#include "platform/windows.h"

namespace somorea::platform::win32 {

class Win32Desktop;

class Win32FormWindow : public TopLevelWindow<FormWindow> {
 public:
  Win32FormWindow(Win32Desktop& desktop, const FormDesign& design);
  ~Win32FormWindow() override;

  void setWidth(Twips) override {}   // fixed size
  void setHeight(Twips) override {}  // fixed size
  void setVisible(bool visible) override;
  // A key on its way to the window or its controls, before the dialog manager sees it.
  void keyboard(MSG& msg);

  CommandButton& addCommandButton(const std::string& caption, const ControlPlace& place,
                                  bool enabled) override;
  ComboBox& addComboBox(const std::string& text, const std::vector<std::string>& items,
                        const ControlPlace& place) override;
  CheckBox& addCheckBox(const std::string& caption, const ControlPlace& place) override;
  Label& addLabel(const LabelDesign& design) override;
  ImageBox& addImage(const ControlPlace& place) override;
  Menu& addMenu(const std::string& caption) override;
  IconHandle icon() const override;
  void popupMenu(Menu& menu) override;

  // Command numbers of controls and menu items, and what each runs.
  UINT newCommandId() { return nextCommandId_++; }
  void onCommand(UINT id, std::function<void(WORD code)> run) { commands_[id] = std::move(run); }
  // Puts the visible menus on the bar, in the order they were added.
  void updateMenuBar();

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT pixels(const ControlPlace& place) const;
  HWND addControl(const wchar_t* className, const std::string& text, DWORD style,
                  const ControlPlace& place, int heightExtra = 0);
  HFONT createFont(const FontDesign& design) const;
  // Outer size for the design's client area below the menu bar, and the place at the
  // screen's centre; done when the form is first shown, once all menus are on the bar.
  void layOut();
  void applyTabOrder();

  FormDesign design_;
  HMENU menuBar_;
  HFONT font_;
  bool everShown_ = false;
  UINT nextCommandId_ = 100;  // clear of IDOK and IDCANCEL, which dialog keys send
  std::map<UINT, std::function<void(WORD)>> commands_;
  std::vector<std::pair<int, HWND>> tabOrder_;
  std::vector<Win32Label*> labels_;
  std::vector<std::shared_ptr<void>> controls_;
  std::vector<std::unique_ptr<Win32Menu>> menus_;
  // The position on the menu bar of the visible menu with this access key, or -1.
  int menuBarPositionOf(wchar_t key) const;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the window was left
};

}  // namespace somorea::platform::win32
