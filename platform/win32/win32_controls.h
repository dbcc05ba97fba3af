// Native controls and menus of a Win32 form; each is owned by its form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/win32/native_window.h"
#include "platform/win32/text_fit.h"

namespace somorea::platform::win32 {

class Win32Desktop;
class Win32FormWindow;

// Shows text as the control's hint, in its form's one tooltip window.
void SetToolTip(HWND control, const std::string& text);

// What a label and a screen reader know a control by: its window.
class Win32Windowed {
 public:
  virtual ~Win32Windowed() = default;
  virtual HWND controlWindow() const = 0;
};

// A control of the interface whose hint stands on its window.
template <class Interface>
class Win32Control : public Interface, public Win32Windowed {
 public:
  void setToolTip(const std::string& text) override {
    toolTip_ = text;
    SetToolTip(toolTipTarget(), text);
  }
  std::string toolTip() const override { return toolTip_; }
  HWND controlWindow() const override { return toolTipTarget(); }

 protected:
  virtual HWND toolTipTarget() const = 0;

 private:
  std::string toolTip_;
};

class Win32CommandButton : public Win32Control<CommandButton> {
 public:
  Win32CommandButton(HWND button, std::string caption) : button_(button), caption_(caption) {}
  void setEnabled(bool enabled) override { EnableWindow(button_, enabled); }
  bool enabled() const override { return IsWindowEnabled(button_) != FALSE; }
  std::string caption() const override { return caption_; }
  void command(WORD code);

 protected:
  HWND toolTipTarget() const override { return button_; }

 private:
  HWND button_;
  std::string caption_;
};

// A drop-down combo box: a list choice runs onClick with the chosen item as the text; typing
// does not.
class Win32ComboBox : public Win32Control<ComboBox> {
 public:
  explicit Win32ComboBox(HWND combo) : combo_(combo) {}
  void setText(const std::string& text) override;
  std::string text() const override;
  void command(WORD code);

 protected:
  HWND toolTipTarget() const override { return combo_; }

 private:
  HWND combo_;
};

// A three-state box whose marks the program sets itself: a click turns a checked box
// unchecked and any other mark checked; the greyed mark comes only from the program.
class Win32CheckBox : public Win32Control<CheckBox> {
 public:
  explicit Win32CheckBox(HWND box) : box_(box) {}
  void setValue(int value) override;
  int value() const override;
  void command(WORD code);

 protected:
  HWND toolTipTarget() const override { return box_; }

 private:
  HWND box_;
};

// A label drawn by the form: its text fits its box whatever face the system gives.
class Win32Label : public Win32Control<Label> {
 public:
  Win32Label(HWND label, const LabelDesign& design, int dpi)
      : label_(label), design_(design), dpi_(dpi) {}
  void setCaption(const std::string& caption) override;
  std::string caption() const override { return caption_; }
  // The label draws its caption itself: its window's text is free for the name a screen
  // reader gives it (static text is named by its text), the caption where it has no other.
  void setAccessibleName(const std::string& name) override;
  std::string accessibleName() const override { return name_; }
  // The dialog manager's way: a control without a text of its own is named by the static text
  // just before it in the z order, where the form puts this label.
  void setLabelFor(Control& control) override;
  HWND labelled() const { return labelled_; }
  HWND hwnd() const { return label_; }
  // Paints the label inside its border (WM_DRAWITEM).
  void draw(const DRAWITEMSTRUCT& item);

 protected:
  HWND toolTipTarget() const override { return label_; }

 private:
  HWND label_;
  LabelDesign design_;
  int dpi_;
  std::string caption_;
  std::string name_;
  HWND labelled_ = nullptr;
  FittedText text_;
};

// The preview: the picture stretched to the box inside a single-line border.
class Win32ImageBox : public Win32Control<ImageBox>, public NativeWindow {
 public:
  Win32ImageBox(Win32Desktop& desktop, HWND parent, const RECT& place);
  void setPicture(Picture picture) override;
  Picture picture() const override { return picture_; }
  // The window's text, which it never paints: what a screen reader calls it.
  void setAccessibleName(const std::string& name) override;
  std::string accessibleName() const override { return name_; }

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  HWND toolTipTarget() const override { return hwnd(); }

 private:
  Picture picture_;
  std::string name_;
};

class Win32MenuItem : public MenuItem {
 public:
  Win32MenuItem(HMENU menu, UINT id, std::string caption)
      : menu_(menu), id_(id), caption_(std::move(caption)) {}
  void setEnabled(bool enabled) override;
  bool enabled() const override;
  std::string caption() const override { return caption_; }
  void setChecked(bool checked) override;
  bool checked() const override;
  UINT id() const { return id_; }
  void choose() {
    if (onClick) onClick();
  }

 private:
  HMENU menu_;
  UINT id_;
  std::string caption_;
};

// A pop-up menu that stands on the form's menu bar while visible.
class Win32Menu : public Menu {
 public:
  Win32Menu(Win32FormWindow& form, std::string caption);
  ~Win32Menu() override;
  MenuItem& addItem(const std::string& caption) override;
  void addSeparator() override { AppendMenuW(popup_, MF_SEPARATOR, 0, nullptr); }
  void setVisible(bool visible) override;
  bool visible() const override { return visible_; }
  std::string caption() const override { return caption_; }
  // An English caption carries its access key ("&Help"); the Japanese one has none to show.
  void setAccessKey(char key) override { accessKey_ = key; }
  char accessKey() const { return accessKey_; }
  HMENU popup() const { return popup_; }
  Win32MenuItem* item(UINT id);

 private:
  Win32FormWindow& form_;
  HMENU popup_;
  std::string caption_;
  bool visible_ = true;
  char accessKey_ = 0;
  std::vector<std::unique_ptr<Win32MenuItem>> items_;
};

}  // namespace somorea::platform::win32
