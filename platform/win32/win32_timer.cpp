#include "platform/win32/win32_timer.h"

#include <map>

#include "platform/win32/win32_desktop.h"

namespace somorea::platform::win32 {

namespace {

// Thread timers carry only their id.
std::map<UINT_PTR, Win32ThreadTimer*>& Timers() {
  static std::map<UINT_PTR, Win32ThreadTimer*> timers;
  return timers;
}

}  // namespace

void Win32ThreadTimer::setEnabled(bool enabled) {
  if (enabled && id_ == 0) {
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(interval_), Tick);
    if (id_ != 0) Timers()[id_] = this;
  } else if (!enabled && id_ != 0) {
    KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
  }
}

void Win32ThreadTimer::setInterval(int milliseconds) {
  interval_ = milliseconds;
  if (id_ != 0) SetTimer(nullptr, id_, static_cast<UINT>(interval_), Tick);
}

void CALLBACK Win32ThreadTimer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  const auto it = Timers().find(id);
  if (it == Timers().end()) return;
  Win32ThreadTimer& timer = *it->second;
  // No window procedure stands around this call to catch what a handler throws.
  try {
    if (timer.onTimer) timer.onTimer();
  } catch (...) {
    timer.desktop_.fail(std::current_exception());
  }
}

}  // namespace somorea::platform::win32
