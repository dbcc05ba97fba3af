// Windows of the simulated desktop. Geometry is held in whole pixels, as a real window system
// holds it; twips are converted at the edge with the screen's twips per pixel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_controls.h"
#include "platform/windows.h"

namespace somorea::platform::sim {

class SimDesktop;

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool contains(Point p) const {
    return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
  }
};

// The geometry, visibility and z-order part shared by frames and forms.
class SimWindowState {
 public:
  SimWindowState(SimDesktop& desktop, std::string caption);
  ~SimWindowState();
  SimWindowState(const SimWindowState&) = delete;
  SimWindowState& operator=(const SimWindowState&) = delete;

  Twips left() const;
  Twips top() const;
  Twips width() const;
  Twips height() const;
  void setLeft(Twips v);
  void setTop(Twips v);
  void setWidth(Twips v);
  void setHeight(Twips v);

  SimDesktop& desktop;
  std::string caption;
  WindowHandle handle;
  PixelRect rect;
  bool visible = false;
  bool topmost = false;
  bool everShown = false;
  int showCount = 0;  // how often the window was mapped
};

// The Window part of a simulated window, over its state.
template <typename Base>
class SimWindow : public Base {
 public:
  SimWindow(SimDesktop& desktop, std::string caption) : state(desktop, std::move(caption)) {}
  Twips left() const override { return state.left(); }
  Twips top() const override { return state.top(); }
  Twips width() const override { return state.width(); }
  Twips height() const override { return state.height(); }
  void setLeft(Twips v) override { state.setLeft(v); }
  void setTop(Twips v) override { state.setTop(v); }
  void setWidth(Twips v) override { state.setWidth(v); }
  void setHeight(Twips v) override { state.setHeight(v); }
  bool visible() const override { return state.visible; }
  WindowHandle hWnd() const override { return state.handle; }

  SimWindowState state;
};

class SimFrameWindow : public SimWindow<FrameWindow> {
 public:
  SimFrameWindow(SimDesktop& desktop, const FrameDesign& design);
  void setVisible(bool visible) override;
  void setPicture(Picture picture) override { picture_ = std::move(picture); }
  Picture picture() const override { return picture_; }
  void setTopmost(bool topmost) override;
  bool topmost() const override { return state.topmost; }
  void beginCaptionDrag() override;
  bool dragging() const override;
  Timer& timer() override { return timer_; }
  SimTimer& simTimer() { return timer_; }

 private:
  Picture picture_;
  SimTimer timer_;
};

class SimFormWindow : public SimWindow<FormWindow> {
 public:
  SimFormWindow(SimDesktop& desktop, const FormDesign& design);
  void setVisible(bool visible) override;

  CommandButton& addCommandButton(const std::string& caption, const ControlPlace& place,
                                  bool enabled) override;
  ComboBox& addComboBox(const std::string& text, const std::vector<std::string>& items,
                        const ControlPlace& place) override;
  CheckBox& addCheckBox(const std::string& caption, const ControlPlace& place) override;
  Label& addLabel(const LabelDesign& design) override;
  ImageBox& addImage(const ControlPlace& place) override;
  Menu& addMenu(const std::string& caption) override;
  IconHandle icon() const override { return 0x1c0; }
  void popupMenu(Menu& menu) override;

  // The user closes the window with its close box.
  void clickCloseBox() {
    if (onCloseRequest) onCloseRequest();
  }
  SimMenu* menu(const std::string& caption);

  FormDesign design;
  std::vector<ControlPlace> places;  // every control's place, in definition order
  std::vector<std::unique_ptr<SimCommandButton>> buttons;
  std::vector<std::unique_ptr<SimComboBox>> combos;
  std::vector<std::unique_ptr<SimCheckBox>> checks;
  std::vector<std::unique_ptr<SimLabel>> labels;
  std::vector<std::unique_ptr<SimImageBox>> images;
  std::vector<std::unique_ptr<SimMenu>> menus;
};

}  // namespace somorea::platform::sim
