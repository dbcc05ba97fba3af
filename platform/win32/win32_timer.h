// A timer of the program's own, not tied to a window: a thread timer that the message loop
// delivers.
#pragma once

#include "platform/win32/win32_api.h"

namespace somorea::platform::win32 {

class Win32Desktop;

class Win32ThreadTimer : public Timer {
 public:
  explicit Win32ThreadTimer(Win32Desktop& desktop) : desktop_(desktop) {}
  ~Win32ThreadTimer() override { setEnabled(false); }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return id_ != 0; }
  void setInterval(int milliseconds) override;
  int interval() const override { return interval_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);

  Win32Desktop& desktop_;
  int interval_ = 0;
  UINT_PTR id_ = 0;
};

}  // namespace somorea::platform::win32
