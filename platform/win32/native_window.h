// One HWND owned by a C++ object: the window procedure hands its messages to the object, and
// no handler's exception crosses the system's frames.
#pragma once

#include "platform/win32/win32_api.h"

namespace somorea::platform::win32 {

class Win32Desktop;

class NativeWindow {
 public:
  NativeWindow() = default;
  virtual ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

  // Registers a window class whose windows are served by NativeWindow objects.
  static void registerClass(HINSTANCE instance, const wchar_t* name, HICON icon, UINT style);

 protected:
  void create(Win32Desktop& desktop, const wchar_t* className, const wchar_t* title, DWORD exStyle,
              DWORD style, int x, int y, int width, int height, HWND parent, HMENU menuOrId);
  virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  Win32Desktop* desktop_ = nullptr;
  HWND hwnd_ = nullptr;
};

// The 32-bit handle values of the window-system layer and back. Window and icon handles fit
// in 32 bits on 64-bit Windows and are sign-extended there.
inline WindowHandle HandleValue(HANDLE handle) {
  return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(handle));
}
template <typename H>
H NativeHandle(std::uint32_t value) {
  return reinterpret_cast<H>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

// Mouse buttons and shift keys of a mouse message, as the mouse handlers receive them.
std::int16_t ButtonsOf(WPARAM keys);
std::int16_t ShiftOf(WPARAM keys);

}  // namespace somorea::platform::win32
