// Top-level windows of the window-system layer: the photo frames and forms with controls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/types.h"

namespace somorea::platform {

using MouseHandler = std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;

// What every top-level window offers: outer rectangle in twips, visibility, handle.
class Window {
 public:
  virtual ~Window() = default;
  virtual Twips left() const = 0;
  virtual Twips top() const = 0;
  virtual Twips width() const = 0;
  virtual Twips height() const = 0;
  virtual void setLeft(Twips left) = 0;
  virtual void setTop(Twips top) = 0;
  virtual void setWidth(Twips width) = 0;
  virtual void setHeight(Twips height) = 0;
  virtual bool visible() const = 0;
  virtual void setVisible(bool visible) = 0;
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  virtual WindowHandle hWnd() const = 0;
};

// A borderless frame: no caption, no taskbar button, takes no focus; its face is its picture at
// natural size from the top-left corner on the system window colour, or, in a frame smaller than
// the picture, the whole picture scaled down smoothly in its aspect to fit. It has one timer.
struct FrameDesign {
  std::string caption;
  Twips width = 0;
  Twips height = 0;
  int timerInterval = 0;
};

class FrameWindow : public Window {
 public:
  virtual void setPicture(Picture picture) = 0;
  virtual Picture picture() const = 0;
  // Into or out of the topmost band, keeping place and size (and the same window).
  virtual void setTopmost(bool topmost) = 0;
  virtual bool topmost() const = 0;
  // The window follows the pointer, as when dragged by its caption, until the left button is up.
  virtual void beginCaptionDrag() = 0;
  // Whether such a move is under way now.
  virtual bool dragging() const = 0;
  virtual Timer& timer() = 0;
  MouseHandler onMouseDown;
  MouseHandler onMouseMove;
  // A move begun by beginCaptionDrag has ended (the left button is up).
  std::function<void()> onDragEnd;
  // The wheel turned over the frame: the first value is the turn in 120ths of a notch, positive
  // away from the user; x and y are the pointer in the frame's pixels.
  MouseHandler onMouseWheel;
};

// A form with a fixed single border, a close box and no maximise or minimise buttons, centred on
// the screen when it is first shown, with a menu bar above its client area.
struct FormDesign {
  std::string caption;
  Twips clientWidth = 0;
  Twips clientHeight = 0;
};

// Place and tab index of a control, twips relative to the client area.
struct ControlPlace {
  Twips left = 0;
  Twips top = 0;
  Twips width = 0;
  Twips height = 0;
  int tabIndex = 0;
};

struct FontDesign {
  std::string family;  // the wanted face; the backend falls back to a Japanese face it has
  float points = 9;
  bool bold = false;
};

struct LabelDesign {
  std::string caption;
  ControlPlace place;
  FontDesign font;
  bool centred = false;
  bool border = false;
};

class FormWindow : public Window {
 public:
  virtual CommandButton& addCommandButton(const std::string& caption, const ControlPlace& place,
                                          bool enabled) = 0;
  virtual ComboBox& addComboBox(const std::string& text, const std::vector<std::string>& items,
                                const ControlPlace& place) = 0;
  virtual CheckBox& addCheckBox(const std::string& caption, const ControlPlace& place) = 0;
  virtual Label& addLabel(const LabelDesign& design) = 0;
  virtual ImageBox& addImage(const ControlPlace& place) = 0;
  virtual Menu& addMenu(const std::string& caption) = 0;

  virtual IconHandle icon() const = 0;
  // Opens the menu at the pointer and returns after the chosen item's onClick has run.
  virtual void popupMenu(Menu& menu) = 0;

  // Each time the form becomes the program's active window after being shown.
  std::function<void()> onActivate;
  // The close box or the system menu's close: the program decides what follows.
  std::function<void()> onCloseRequest;
  MouseHandler onMouseMove;
  // A file dropped on the form, by its full path.
  std::function<void(const std::string& path)> onFileDrop;
};

}  // namespace somorea::platform
