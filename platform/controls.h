// Controls, menus and timers of the window-system layer. Handlers are plain callbacks that the
// program sets; the backend calls them on the one user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/types.h"

namespace somorea::platform {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual void setInterval(int milliseconds) = 0;
  virtual int interval() const = 0;
  std::function<void()> onTimer;
};

class MenuItem {
 public:
  virtual ~MenuItem() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual std::string caption() const = 0;
  // A check mark beside the item; an item shows a mark's place once this has been called.
  // Choosing the item leaves the mark as it is: its handler sets it.
  virtual void setChecked(bool checked) = 0;
  virtual bool checked() const = 0;
  std::function<void()> onClick;
};

// A top-level menu of a form's menu bar; it can also open as a pop-up menu.
class Menu {
 public:
  virtual ~Menu() = default;
  virtual MenuItem& addItem(const std::string& caption) = 0;
  virtual void addSeparator() = 0;
  // Off the menu bar; still usable as a pop-up menu.
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual std::string caption() const = 0;
  // Alt with this letter opens the menu from the keyboard, also where its caption shows no
  // access key of its own (the Japanese "ヘルプ"). A caption with one ("&Help") keeps it.
  virtual void setAccessKey(char key) = 0;
};

// What every control of a form offers: a one-line hint that shows while the pointer rests on
// it.
class Control {
 public:
  virtual ~Control() = default;
  virtual void setToolTip(const std::string& text) = 0;
  virtual std::string toolTip() const = 0;
  // What a screen reader calls a control that shows no text of its own (the preview, the size
  // label). A backend without a screen reader's interface keeps none.
  virtual void setAccessibleName(const std::string& /*name*/) {}
  virtual std::string accessibleName() const { return {}; }
};

class CommandButton : public Control {
 public:
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual std::string caption() const = 0;
  std::function<void()> onClick;
};

// An editable text field with a drop-down list. onClick runs when the user selects an item of
// the list (by mouse or arrow keys); after it the text is the selected item.
class ComboBox : public Control {
 public:
  virtual void setText(const std::string& text) = 0;
  virtual std::string text() const = 0;
  std::function<void()> onClick;
};

// Values 0 (unchecked), 1 (checked) and 2 (greyed mark). Setting a different value by code runs
// onClick, as a click by the user does.
class CheckBox : public Control {
 public:
  virtual void setValue(int value) = 0;
  virtual int value() const = 0;
  std::function<void()> onClick;
};

class Label : public Control {
 public:
  virtual void setCaption(const std::string& caption) = 0;
  virtual std::string caption() const = 0;
  // The control this label names for a screen reader ("No." names the slot chooser).
  virtual void setLabelFor(Control& /*control*/) {}
};

// The preview: shows its picture stretched to its box, without keeping the aspect ratio.
class ImageBox : public Control {
 public:
  virtual void setPicture(Picture picture) = 0;
  virtual Picture picture() const = 0;
};

}  // namespace somorea::platform
