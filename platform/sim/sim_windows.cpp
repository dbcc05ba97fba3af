/*
 * Models the windows that tests see: frames and forms share one state object, which holds geometry
 * in whole pixels and registers itself with the desktop for its whole lifetime. Showing a window
 * or changing its topmost flag goes back through the desktop, which keeps the stacking order and
 * the drag. Forms also collect the controls added to them, so a test can inspect them and act on
 * them. Pop-up menus take their answers from the desktop's script.
 */
#include "platform/sim/sim_windows.h"

#include <cmath>

#include "platform/sim/sim_desktop.h"

namespace somorea::platform::sim {

SimWindowState::SimWindowState(SimDesktop& d, std::string c) : desktop(d), caption(std::move(c)) {
  handle = desktop.registerWindow(this);
  const Point place = desktop.defaultPlace();
  rect.left = place.x;
  rect.top = place.y;
}

SimWindowState::~SimWindowState() { desktop.unregisterWindow(this); }

Twips SimWindowState::left() const { return PixelsToTwips(rect.left, desktop.twipsPerPixelX()); }
Twips SimWindowState::top() const { return PixelsToTwips(rect.top, desktop.twipsPerPixelY()); }
Twips SimWindowState::width() const { return PixelsToTwips(rect.width, desktop.twipsPerPixelX()); }
Twips SimWindowState::height() const {
  return PixelsToTwips(rect.height, desktop.twipsPerPixelY());
}
// Reading back gives the rounded pixel's twips, not the value set: at 15 twips per pixel, 100
// becomes 7 pixels and reads as 105.
void SimWindowState::setLeft(Twips v) { rect.left = TwipsToPixels(v, desktop.twipsPerPixelX()); }
void SimWindowState::setTop(Twips v) { rect.top = TwipsToPixels(v, desktop.twipsPerPixelY()); }
void SimWindowState::setWidth(Twips v) { rect.width = TwipsToPixels(v, desktop.twipsPerPixelX()); }
void SimWindowState::setHeight(Twips v) {
  rect.height = TwipsToPixels(v, desktop.twipsPerPixelY());
}

SimFrameWindow::SimFrameWindow(SimDesktop& desktop, const FrameDesign& design)
    : SimWindow(desktop, design.caption), timer_(desktop) {
  state.setWidth(design.width);
  state.setHeight(design.height);
  timer_.setInterval(design.timerInterval);
  desktop.frames[state.handle] = this;
}

void SimFrameWindow::setVisible(bool visible) {
  // Only a change from hidden to shown counts and raises; showing a visible frame again leaves the
  // stacking alone, unlike a form.
  if (visible && !state.visible) {
    ++state.showCount;
    state.everShown = true;
    state.visible = true;
    state.desktop.raise(&state);
  }
  state.visible = visible;
}

void SimFrameWindow::setTopmost(bool topmost) {
  state.topmost = topmost;
  state.desktop.raise(&state);
}

void SimFrameWindow::beginCaptionDrag() { state.desktop.startDrag(&state); }

bool SimFrameWindow::dragging() const { return state.desktop.dragging() == &state; }

SimFormWindow::SimFormWindow(SimDesktop& desktop, const FormDesign& d)
    : SimWindow(desktop, d.caption), design(d) {
  state.setWidth(d.clientWidth);
  state.setHeight(d.clientHeight);
  desktop.forms[state.handle] = this;
}

void SimFormWindow::setVisible(bool visible) {
  if (visible && state.visible) {
    // Shown again while shown: to the front, and activated.
    state.desktop.raise(&state);
    if (onActivate) onActivate();
    return;
  }
  if (visible == state.visible) return;
  state.visible = visible;
  if (!visible) return;
  ++state.showCount;
  // The first show centres the form on the whole screen, replacing any position set before; later
  // shows keep the place it has. A form 400 pixels wide on a 1920 screen lands at left 760.
  if (!state.everShown) {
    state.rect.left = (state.desktop.screenWidth() - state.rect.width) / 2;
    state.rect.top = (state.desktop.screenHeight() - state.rect.height) / 2;
  }
  state.everShown = true;
  state.desktop.raise(&state);
  if (onActivate) onActivate();
}

CommandButton& SimFormWindow::addCommandButton(const std::string& caption,
                                               const ControlPlace& place, bool enabled) {
  // One list serves all kinds of control, so an index here is not an index into buttons or combos.
  // Menus add no place.
  places.push_back(place);
  buttons.push_back(std::make_unique<SimCommandButton>(caption, enabled));
  // The vector holds pointers, so this reference stays valid when later additions make it grow.
  return *buttons.back();
}

ComboBox& SimFormWindow::addComboBox(const std::string& text, const std::vector<std::string>& items,
                                     const ControlPlace& place) {
  places.push_back(place);
  combos.push_back(std::make_unique<SimComboBox>(text, items));
  return *combos.back();
}

CheckBox& SimFormWindow::addCheckBox(const std::string& caption, const ControlPlace& place) {
  places.push_back(place);
  checks.push_back(std::make_unique<SimCheckBox>(caption));
  return *checks.back();
}

Label& SimFormWindow::addLabel(const LabelDesign& d) {
  places.push_back(d.place);
  labels.push_back(std::make_unique<SimLabel>(d.caption));
  return *labels.back();
}

ImageBox& SimFormWindow::addImage(const ControlPlace& place) {
  places.push_back(place);
  images.push_back(std::make_unique<SimImageBox>());
  return *images.back();
}

Menu& SimFormWindow::addMenu(const std::string& caption) {
  menus.push_back(std::make_unique<SimMenu>(caption));
  return *menus.back();
}

SimMenu* SimFormWindow::menu(const std::string& caption) {
  for (auto& m : menus) {
    if (m->caption() == caption) return m.get();
  }
  return nullptr;
}

void SimFormWindow::popupMenu(Menu& m) {
  SimDesktop& d = state.desktop;
  d.popupsOpened.push_back(m.caption());
  d.popupPlaces.push_back(d.cursorPosition());
  // With no script left the menu still counts as opened, but nothing is clicked.
  if (d.popupChoices.empty()) return;
  const std::string choice = d.popupChoices.front();
  // The answer is copied and removed before the click, so a handler that opens another menu takes
  // the next answer.
  d.popupChoices.pop_front();
  if (choice.empty()) return;
  if (SimMenuItem* item = static_cast<SimMenu&>(m).item(choice)) item->click();
}

}  // namespace somorea::platform::sim
