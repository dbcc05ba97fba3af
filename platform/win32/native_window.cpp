/*
 * Ties a window handle to a C++ object and routes the window's messages to that object's handle().
 * create() passes the object as the creation parameter, Procedure stores it in the window's user
 * data on WM_NCCREATE, and later messages find it there; a message with no stored object gets the
 * system's default handling. ButtonsOf and ShiftOf turn the key state of a mouse message into the
 * program's own masks.
 */
#include "platform/win32/native_window.h"

#include "platform/win32/win32_desktop.h"

namespace somorea::platform::win32 {

NativeWindow::~NativeWindow() {
  if (!hwnd_) return;
  // No message reaches the object while it is being taken apart.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void NativeWindow::registerClass(HINSTANCE instance, const wchar_t* name, HICON icon, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = nullptr;  // each window paints its own background
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

void NativeWindow::create(Win32Desktop& desktop, const wchar_t* className, const wchar_t* title,
                          DWORD exStyle, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menuOrId) {
  desktop_ = &desktop;
  // Procedure already runs inside this call and goes through desktop_, which is why that is set
  // first.
  hwnd_ = CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menuOrId,
                          desktop.instance(), this);
  // The failed call's null has also replaced any handle Procedure stored, so the destructor has
  // nothing to destroy.
  if (!hwnd_) throw std::runtime_error("CreateWindowEx: " + std::to_string(GetLastError()));
}

LRESULT NativeWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK NativeWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // CreateWindowExW has not returned yet, and handlers that run during creation need hwnd_.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  try {
    if (self->desktop_->shellRestarted(hwnd, message)) return 0;
    return self->handle(message, wParam, lParam);
  } catch (...) {
    self->desktop_->fail(std::current_exception());
    return 0;
  }
}

std::int16_t ButtonsOf(WPARAM keys) {
  std::int16_t buttons = 0;
  if (keys & MK_LBUTTON) buttons |= kLeftButton;
  if (keys & MK_RBUTTON) buttons |= kRightButton;
  if (keys & MK_MBUTTON) buttons |= kMiddleButton;
  return buttons;
}

std::int16_t ShiftOf(WPARAM keys) {
  std::int16_t shift = 0;
  if (keys & MK_SHIFT) shift |= kShiftMask;
  if (keys & MK_CONTROL) shift |= kCtrlMask;
  // The MK_ flags have no bit for Alt, so it is read from the keyboard state; the high bit means
  // the key is down.
  if (GetKeyState(VK_MENU) & 0x8000) shift |= kAltMask;
  return shift;
}

}  // namespace somorea::platform::win32
