// A photo frame on Win32: a borderless tool window that is never activated, with one timer.
#pragma once

#include "platform/win32/top_level_window.h"
#include "platform/windows.h"

namespace somorea::platform::win32 {

class Win32Desktop;

// A window timer: WM_TIMER to its window while enabled.
class Win32Timer : public Timer {
 public:
  Win32Timer(HWND window, UINT_PTR id, int interval)
      : window_(window), id_(id), interval_(interval) {}
  // Kills a running timer through window_, so the handle must still be valid here:
  // Win32FrameWindow's destructor resets timer_ before its base class is torn down.
  ~Win32Timer() override { setEnabled(false); }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  // While enabled, SetTimer under the same id replaces the running timer, so the new period counts
  // from this call. While disabled, the value waits for setEnabled(true).
  void setInterval(int milliseconds) override;
  int interval() const override { return interval_; }
  UINT_PTR id() const { return id_; }
  void fire() {
    if (onTimer) onTimer();
  }

 private:
  HWND window_;
  UINT_PTR id_;
  int interval_;
  bool enabled_ = false;
};

class Win32FrameWindow : public TopLevelWindow<FrameWindow> {
 public:
  Win32FrameWindow(Win32Desktop& desktop, const FrameDesign& design);
  ~Win32FrameWindow() override;

  void setWidth(Twips v) override;
  void setHeight(Twips v) override;
  void setVisible(bool visible) override;
  void setPicture(Picture picture) override;
  Picture picture() const override { return picture_; }
  void setTopmost(bool topmost) override;
  bool topmost() const override;
  // Blocks until the system's move loop ends; onDragEnd then runs with dragging() already false.
  void beginCaptionDrag() override;
  bool dragging() const override { return inCaptionDrag_; }
  Timer& timer() override { return *timer_; }

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void paint();
  void mouseDown(std::int16_t button, WPARAM keys, LPARAM lParam);

  Picture picture_;
  std::unique_ptr<Win32Timer> timer_;
  // Set only around the WM_NCLBUTTONDOWN send. Messages are still dispatched during the move, and
  // a nested beginCaptionDrag returns at once because of it.
  bool inCaptionDrag_ = false;
};

}  // namespace somorea::platform::win32
