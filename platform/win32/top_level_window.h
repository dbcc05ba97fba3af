// What the form and the frames share of a top-level window on Win32: the outer rectangle in
// twips of the screen's dpi, read from the window itself, and moves that keep its size.
#pragma once

#include "platform/win32/native_window.h"
#include "platform/win32/win32_desktop.h"
#include "platform/windows.h"

namespace somorea::platform::win32 {

// Face is the window-system layer's kind of window (FormWindow, FrameWindow). A move keeps the
// size and changes none of the stacking; keepZ says which SetWindowPos flags make it so.
template <typename Face>
class TopLevelWindow : public Face, public NativeWindow {
 public:
  Twips left() const override { return desktop_.toTwipsX(outer().left); }
  Twips top() const override { return desktop_.toTwipsY(outer().top); }
  Twips width() const override {
    const RECT r = outer();
    return desktop_.toTwipsX(r.right - r.left);
  }
  Twips height() const override {
    const RECT r = outer();
    return desktop_.toTwipsY(r.bottom - r.top);
  }
  void setLeft(Twips v) override {
    SetWindowPos(hwnd(), nullptr, desktop_.toPixelsX(v), outer().top, 0, 0, SWP_NOSIZE | keepZ_);
  }
  void setTop(Twips v) override {
    SetWindowPos(hwnd(), nullptr, outer().left, desktop_.toPixelsY(v), 0, 0, SWP_NOSIZE | keepZ_);
  }
  bool visible() const override { return IsWindowVisible(hwnd()) != FALSE; }
  WindowHandle hWnd() const override { return HandleValue(hwnd()); }

 protected:
  TopLevelWindow(Win32Desktop& desktop, UINT keepZ) : desktop_(desktop), keepZ_(keepZ) {}

  // The window's rectangle on the screen, in pixels, its border included.
  RECT outer() const {
    RECT r{};
    GetWindowRect(hwnd(), &r);
    return r;
  }

  Win32Desktop& desktop_;

 private:
  UINT keepZ_;
};

}  // namespace somorea::platform::win32
