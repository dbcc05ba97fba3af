// One running copy per start folder, user and session. A second start in the same folder asks
// the running copy to show its settings window and ends, so that one photo.ini has one writer.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/native_window.h"

namespace somorea::platform::win32 {

class SingleInstance : public NativeWindow {
 public:
  SingleInstance(Win32Desktop& desktop, const std::string& startDir);
  ~SingleInstance() override;

  // True when a copy of this user already runs in this folder and has been asked to show its
  // settings window; this start should then end.
  bool handOver();
  // Serves later starts: each one runs onShowRequest on the UI thread.
  void listen(std::function<void()> onShowRequest);

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  Win32Desktop& desktop_;
  std::wstring userSid_;
  std::wstring key_;  // digest of the start folder
  HANDLE mutex_ = nullptr;
  bool existed_ = false;  // another process made the mutex first
  bool ours_ = false;     // and it is this user's
  UINT showMessage_ = 0;
  std::function<void()> onShowRequest_;
};

}  // namespace somorea::platform::win32
