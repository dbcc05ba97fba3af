// Controls, menus and timers of the simulated desktop, with the user's actions on them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace somorea::platform::sim {

class SimDesktop;

// A timer on the simulated clock. It registers itself with the desktop and unregisters in its
// destructor, so the desktop must outlive it.
class SimTimer : public Timer {
 public:
  explicit SimTimer(SimDesktop& desktop);
  ~SimTimer() override;
  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  // A pending due stays as it was: on a running timer the new interval counts from the next tick
  // on. At 0 or below, advance() passes the timer over.
  void setInterval(int milliseconds) override { interval_ = milliseconds; }
  int interval() const override { return interval_; }
  // The time of the next tick on the desktop's clock, set by enabling and moved on by advance().
  // It means nothing while the timer is off.
  long long due = 0;

 private:
  SimDesktop& desktop_;
  bool enabled_ = false;
  int interval_ = 0;
};

class SimMenuItem : public MenuItem {
 public:
  explicit SimMenuItem(std::string caption) : caption_(std::move(caption)) {}
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }
  std::string caption() const override { return caption_; }
  // Even setChecked(false) marks the item as checkable, which tells an unchecked item from a plain
  // one.
  void setChecked(bool checked) override {
    checkable = true;
    checked_ = checked;
  }
  bool checked() const override { return checked_; }
  bool checkable = false;
  // A click by the user: a greyed item does nothing.
  void click() {
    if (enabled_ && onClick) onClick();
  }

 private:
  std::string caption_;
  bool enabled_ = true;
  bool checked_ = false;
};

class SimMenu : public Menu {
 public:
  explicit SimMenu(std::string caption) : caption_(std::move(caption)) {}
  MenuItem& addItem(const std::string& caption) override;
  void addSeparator() override { entries_.push_back(nullptr); }
  void setVisible(bool visible) override { visible_ = visible; }
  bool visible() const override { return visible_; }
  std::string caption() const override { return caption_; }
  void setAccessKey(char key) override { accessKey = key; }
  SimMenuItem* item(const std::string& caption);
  char accessKey = 0;
  // Captions in order, "-" for a separator.
  std::vector<std::string> layout() const;

 private:
  std::string caption_;
  bool visible_ = true;
  // Owns the items. Each has its own allocation, so the references from addItem() and the pointers
  // in entries_ stay valid as the vector grows.
  std::vector<std::unique_ptr<SimMenuItem>> items_;
  // The menu from top to bottom, with null for a separator; addItem() must fill both lists.
  std::vector<SimMenuItem*> entries_;
};

// A control of the interface with the hint the program gave it.
template <class Interface>
class SimControl : public Interface {
 public:
  void setToolTip(const std::string& text) override { toolTip_ = text; }
  std::string toolTip() const override { return toolTip_; }
  void setAccessibleName(const std::string& name) override { name_ = name; }
  std::string accessibleName() const override { return name_; }

 private:
  std::string toolTip_;
  std::string name_;
};

class SimCommandButton : public SimControl<CommandButton> {
 public:
  SimCommandButton(std::string caption, bool enabled)
      : caption_(std::move(caption)), enabled_(enabled) {}
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }
  std::string caption() const override { return caption_; }
  void click() {
    if (enabled_ && onClick) onClick();
  }

 private:
  std::string caption_;
  bool enabled_;
};

// Only the user's choice from the list raises onClick; setText() and type() change the text
// silently.
class SimComboBox : public SimControl<ComboBox> {
 public:
  SimComboBox(std::string text, std::vector<std::string> items)
      : text_(std::move(text)), items_(std::move(items)) {}
  void setText(const std::string& text) override { text_ = text; }
  std::string text() const override { return text_; }
  // The user picks an item of the list.
  void select(const std::string& item) {
    // The text changes first, so that onClick reads the new choice. Picking the same item again
    // still raises onClick, and the item is not looked up in items_.
    text_ = item;
    if (onClick) onClick();
  }
  // The user types into the text field: no event.
  void type(const std::string& text) { text_ = text; }
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::string text_;
  std::vector<std::string> items_;
};

// A box that raises onClick on every change of value, whether the program or the user made it.
class SimCheckBox : public SimControl<CheckBox> {
 public:
  explicit SimCheckBox(std::string caption) : caption_(std::move(caption)) {}
  void setValue(int value) override {
    // Setting the present value raises nothing. This also ends the recursion when an onClick
    // handler sets the value the box already has.
    if (value == value_) return;
    value_ = value;
    if (onClick) onClick();
  }
  int value() const override { return value_; }
  // A click by the user: checked becomes unchecked, anything else checked.
  void click() { setValue(value_ == 1 ? 0 : 1); }

 private:
  std::string caption_;
  int value_ = 0;
};

class SimLabel : public SimControl<Label> {
 public:
  explicit SimLabel(std::string caption) : caption_(std::move(caption)) {}
  void setCaption(const std::string& caption) override { caption_ = caption; }
  std::string caption() const override { return caption_; }
  void setLabelFor(Control& control) override { labelFor = &control; }
  // Not owned: the control must live for as long as this pointer is used.
  Control* labelFor = nullptr;

 private:
  std::string caption_;
};

class SimImageBox : public SimControl<ImageBox> {
 public:
  // The picture may be null, as loadPicture() returns for an empty path; the box is then empty.
  void setPicture(Picture picture) override { picture_ = std::move(picture); }
  Picture picture() const override { return picture_; }

 private:
  Picture picture_;
};

}  // namespace somorea::platform::sim
