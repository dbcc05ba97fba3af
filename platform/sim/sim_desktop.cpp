/*
 * Plays a whole desktop in memory: files, pictures, settings, tray icons, windows and a clock,
 * with methods that act as the user. Windows sit in zOrder_ from front to back, and pointer input
 * goes to the first visible one under the pointer, then by its handle to the frame or form that
 * has a handler. While dragging_ is set, pointer moves shift that window instead. Timers fire
 * inside advance(), one after another, on the caller's thread.
 */
#include "platform/sim/sim_desktop.h"

#include <algorithm>

namespace somorea::platform::sim {

SimDesktop::SimDesktop(float twipsPerPixel, int screenWidth, int screenHeight)
    : available{screenWidth, screenHeight - kPanelHeight},
      twipsPerPixel_(twipsPerPixel),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight) {}

SimDesktop::~SimDesktop() = default;

Point SimDesktop::cursorPosition() { return pointer_; }

void SimDesktop::addPicture(const std::string& path, int width, int height) {
  pictures_[path] = {width, height};
}

// Every call is recorded in loads, even one that fails. After that the first match decides: an
// empty path gives null, a faulting path a plain runtime_error, an unknown one PictureError, an
// oversized one PictureTooLarge. Only a load that gets past all of these counts in decodeCount.
Picture SimDesktop::loadPicture(const std::string& path, PixelSize shownWithin) {
  loads.emplace_back(path, shownWithin);
  if (path.empty()) return nullptr;
  if (faulting.count(path)) throw std::runtime_error("decoder fault: " + path);
  const auto it = pictures_.find(path);
  if (it == pictures_.end()) throw PictureError("not a picture: " + path);
  const PixelSize own{it->second.first, it->second.second};
  if (tooLarge.count(path)) throw PictureTooLarge(own.width, own.height);
  ++decodeCount[path];
  return std::make_shared<SimPicture>(own.width, own.height, FitInside(own, shownWithin), path);
}

// A missing file gives nullopt and an empty one an empty string. A file longer than maxBytes is
// cut to that length without any sign of it.
std::optional<std::string> SimDesktop::readFile(const std::string& path, std::size_t maxBytes) {
  if (faulting.count(path)) throw std::runtime_error("reader fault: " + path);
  const auto it = files.find(path);
  if (it == files.end()) return std::nullopt;
  return it->second.substr(0, maxBytes);
}

// Returns an empty string on success. A path in failingWrites returns its error text instead, and
// neither the file nor the writes record changes.
std::string SimDesktop::replaceFile(const std::string& path, const std::string& bytes) {
  const auto failing = failingWrites.find(path);
  if (failing != failingWrites.end()) return failing->second;
  files[path] = bytes;
  writes.emplace_back(path, bytes);
  return "";
}

std::optional<std::string> SimDesktop::userSetting(const std::string& section,
                                                   const std::string& name) {
  const auto it = userSettings.find(section + "/" + name);
  if (it == userSettings.end()) return std::nullopt;
  return it->second;
}

void SimDesktop::setUserSetting(const std::string& section, const std::string& name,
                                const std::string& value) {
  userSettings[section + "/" + name] = value;
  userSettingWrites.emplace_back(section + "/" + name, value);
}

std::unique_ptr<FrameWindow> SimDesktop::createFrame(const FrameDesign& design) {
  return std::make_unique<SimFrameWindow>(*this, design);
}

std::unique_ptr<FormWindow> SimDesktop::createForm(const FormDesign& design) {
  return std::make_unique<SimFormWindow>(*this, design);
}

std::unique_ptr<Timer> SimDesktop::createTimer() { return std::make_unique<SimTimer>(*this); }

// Adding a key that is already there replaces its data; messages other than add and delete are
// ignored.
void SimDesktop::notifyIcon(std::uint32_t message, const TrayIconData& data) {
  const auto key = std::make_pair(data.hWnd, data.uID);
  if (message == NIM_ADD) trayIcons[key] = data;
  if (message == NIM_DELETE) trayIcons.erase(key);
}

// Reaches only the icon with uID 1. The message number travels as the x coordinate of a mouse
// move, converted to twips like any form coordinate, so a handler must convert it back to pixels
// to read it.
void SimDesktop::trayMessage(std::uint32_t hWnd, int mouseMessage) {
  if (trayIcons.find({hWnd, 1}) == trayIcons.end()) return;
  const auto form = forms.find(hWnd);
  if (form == forms.end() || !form->second->onMouseMove) return;
  form->second->onMouseMove(0, 0, PixelsToTwips(mouseMessage, twipsPerPixel_), 0);
}

// Answers are used up in the order they were queued; with none left the dialog counts as
// cancelled.
std::optional<std::string> SimDesktop::showOpenDialog(const std::string& filter) {
  dialogFilters.push_back(filter);
  if (dialogAnswers.empty()) return std::nullopt;
  auto answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

void SimDesktop::messageBox(const std::string& text, int style, const std::string& title) {
  messageBoxes.push_back({text, style, title});
  // Runs after the box is recorded and before this call returns, so the callback acts while the
  // program is still held in its message box.
  if (whileMessageBoxOpen) whileMessageBoxOpen();
}

// A new window starts at the very back. The caller must keep the returned handle in the window, as
// lookups and unregisterWindow() go by it.
WindowHandle SimDesktop::registerWindow(SimWindowState* window) {
  zOrder_.push_back(window);
  return nextHandle_++;
}

void SimDesktop::unregisterWindow(SimWindowState* window) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
  frames.erase(window->handle);
  forms.erase(window->handle);
  // Otherwise the next movePointer() would write to a window that is gone.
  if (dragging_ == window) dragging_ = nullptr;
}

// Keeps topmost windows ahead of all others. With topmost A before B and C, raising C gives A, C,
// B, while raising A puts it at the front.
void SimDesktop::raise(SimWindowState* window) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
  auto at = zOrder_.begin();
  if (!window->topmost) {
    at = std::find_if(zOrder_.begin(), zOrder_.end(), [](auto* w) { return !w->topmost; });
  }
  zOrder_.insert(at, window);
}

// The order is front to back, so the first hit is the window the user would see there.
SimWindowState* SimDesktop::windowAt(Point p) {
  for (SimWindowState* w : zOrder_) {
    if (w->visible && w->rect.contains(p)) return w;
  }
  return nullptr;
}

std::vector<std::string> SimDesktop::stacking() const {
  std::vector<std::string> captions;
  for (const SimWindowState* w : zOrder_) {
    if (w->visible) captions.push_back(w->caption);
  }
  return captions;
}

SimFrameWindow* SimDesktop::frame(const std::string& caption) {
  for (auto& [handle, f] : frames) {
    if (f->state.caption == caption) return f;
  }
  return nullptr;
}

SimFormWindow* SimDesktop::form(const std::string& caption) {
  for (auto& [handle, f] : forms) {
    if (f->state.caption == caption) return f;
  }
  return nullptr;
}

void SimDesktop::startDrag(SimWindowState* window) {
  if (!(buttons_ & 1)) return;  // the move ends at once when the button is already up
  dragging_ = window;
  // The point where the window was grabbed: with the pointer at 120 and the left edge at 100 the
  // offset is 20, and a move to 300 then puts the edge at 280.
  dragOffset_ = {pointer_.x - window->rect.left, pointer_.y - window->rect.top};
}

void SimDesktop::movePointer(int x, int y) {
  pointer_ = {x, y};
  // A dragged window takes the move for itself, so no window's onMouseMove runs until the drag
  // ends.
  if (dragging_) {
    dragging_->rect.left = x - dragOffset_.x;
    dragging_->rect.top = y - dragOffset_.y;
    return;
  }
  SimWindowState* w = windowAt(pointer_);
  if (!w) return;
  // Frames get window coordinates in pixels, forms get them in twips.
  if (auto f = frames.find(w->handle); f != frames.end() && f->second->onMouseMove) {
    f->second->onMouseMove(buttons_, 0, static_cast<float>(x - w->rect.left),
                           static_cast<float>(y - w->rect.top));
  } else if (auto m = forms.find(w->handle); m != forms.end() && m->second->onMouseMove) {
    m->second->onMouseMove(buttons_, 0, PixelsToTwips(x - w->rect.left, twipsPerPixel_),
                           PixelsToTwips(y - w->rect.top, twipsPerPixel_));
  }
}

void SimDesktop::pressButton(std::int16_t button) {
  // Set before the handler runs, because startDrag() refuses when button 1 is not down. The press
  // counts even where there is no window.
  buttons_ = static_cast<std::int16_t>(buttons_ | button);
  SimWindowState* w = windowAt(pointer_);
  if (!w) return;
  if (auto f = frames.find(w->handle); f != frames.end() && f->second->onMouseDown) {
    f->second->onMouseDown(button, 0, static_cast<float>(pointer_.x - w->rect.left),
                           static_cast<float>(pointer_.y - w->rect.top));
  }
}

void SimDesktop::releaseButton(std::int16_t button) {
  buttons_ = static_cast<std::int16_t>(buttons_ & ~button);
  if (button != 1 || !dragging_) return;
  SimWindowState* dropped = dragging_;
  // Cleared before onDragEnd, so the handler finds the drag over and may move the pointer or start
  // another.
  dragging_ = nullptr;
  if (auto f = frames.find(dropped->handle); f != frames.end() && f->second->onDragEnd) {
    f->second->onDragEnd();
  }
}

void SimDesktop::turnWheel(int delta) {
  SimWindowState* w = windowAt(pointer_);
  if (!w) return;
  if (auto f = frames.find(w->handle); f != frames.end() && f->second->onMouseWheel) {
    f->second->onMouseWheel(static_cast<std::int16_t>(delta), 0,
                            static_cast<float>(pointer_.x - w->rect.left),
                            static_cast<float>(pointer_.y - w->rect.top));
  }
}

// Fires due timers in order of time, with now_ set to each tick's own moment. Timers of 50 and 80
// enabled at 0 tick under advance(100) at 50, 80 and 100. The timers are looked through afresh
// after each tick, so whatever a handler starts, stops or creates counts at once.
void SimDesktop::advance(long long milliseconds) {
  const long long target = now_ + milliseconds;
  while (true) {
    SimTimer* next = nullptr;
    for (SimTimer* t : timers_) {
      // An interval of 0 would never move due past target, and the loop would not end.
      if (!t->enabled() || t->interval() <= 0 || t->due > target) continue;
      // When two are due at the same time, the one earlier in timers_ goes first.
      if (!next || t->due < next->due) next = t;
    }
    if (!next) break;
    now_ = next->due;
    // Moved on before the handler runs, so a handler that switches its timer off and on with a new
    // interval keeps the due it gets from that.
    next->due += next->interval();
    if (next->onTimer) next->onTimer();
  }
  // The clock arrives at target even when no timer ticked on the way.
  now_ = target;
}

}  // namespace somorea::platform::sim
