#include "platform/win32/win32_frame_window.h"

#include <windowsx.h>

#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"

namespace somorea::platform::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kKeepZ = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

}  // namespace

void Win32Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    SetTimer(window_, id_, static_cast<UINT>(interval_), nullptr);
  } else {
    KillTimer(window_, id_);
  }
}

void Win32Timer::setInterval(int milliseconds) {
  interval_ = milliseconds;
  if (enabled_) SetTimer(window_, id_, static_cast<UINT>(interval_), nullptr);
}

Win32FrameWindow::Win32FrameWindow(Win32Desktop& desktop, const FrameDesign& design)
    : TopLevelWindow(desktop, kKeepZ) {
  // Created as an overlapped window so that the system gives it the default place of a new
  // window, then made a bare popup: no caption, no border, the whole window is client area.
  // The system menu style keeps it a window that the desktop's window manager handles
  // (stacking, moving), though without a caption it shows no menu.
  create(desktop, kFrameClass, Wide(design.caption).c_str(), WS_EX_TOOLWINDOW, WS_OVERLAPPED,
         CW_USEDEFAULT, 0, desktop.toPixelsX(design.width), desktop.toPixelsY(design.height),
         nullptr, nullptr);
  SetWindowLongPtrW(hwnd(), GWL_STYLE, WS_POPUP | WS_SYSMENU);
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | kKeepZ);
  timer_ = std::make_unique<Win32Timer>(hwnd(), kTimerId, design.timerInterval);
}

Win32FrameWindow::~Win32FrameWindow() { timer_.reset(); }

// A new size scales the picture anew: the whole face is painted again.
void Win32FrameWindow::setWidth(Twips v) {
  const RECT r = outer();
  SetWindowPos(hwnd(), nullptr, 0, 0, desktop_.toPixelsX(v), r.bottom - r.top, SWP_NOMOVE | kKeepZ);
  InvalidateRect(hwnd(), nullptr, FALSE);
}
void Win32FrameWindow::setHeight(Twips v) {
  const RECT r = outer();
  SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, desktop_.toPixelsY(v), SWP_NOMOVE | kKeepZ);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void Win32FrameWindow::setVisible(bool visible) {
  if (visible == this->visible()) return;
  if (!visible) {
    ShowWindow(hwnd(), SW_HIDE);
    return;
  }
  // A pinned frame comes back as an ordinary window and joins the topmost band once shown.
  // Shown while topmost, it reaches an X window manager with "above" among its states at
  // map time; icewm keeps such a window in its top layer for good, and a later release
  // (HWND_NOTOPMOST) then changes the window's Win32 state only.
  const bool topmost = (GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  if (topmost) setTopmost(false);
  // A frame never takes the focus from the window the user works in.
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  if (topmost) setTopmost(true);
}

void Win32FrameWindow::setPicture(Picture picture) {
  picture_ = std::move(picture);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

bool Win32FrameWindow::topmost() const {
  return (GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Win32FrameWindow::setTopmost(bool topmost) {
  SetWindowPos(hwnd(), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32FrameWindow::beginCaptionDrag() {
  // After a move loop Wine still delivers a mouse move that was queued during it, marked with
  // the left button held: only the button's real state tells whether a drag may start.
  if (inCaptionDrag_) return;
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (!(GetAsyncKeyState(button) & 0x8000)) return;
  inCaptionDrag_ = true;
  ReleaseCapture();
  SendMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);  // returns when the move is over
  inCaptionDrag_ = false;
  if (onDragEnd) onDragEnd();
}

void Win32FrameWindow::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  RECT client{};
  GetClientRect(hwnd(), &client);
  // The window colour where the picture does not reach, the picture from the top-left corner:
  // at its own size where the frame holds it, else whole, scaled down in its aspect to fit.
  const PixelSize shown =
      picture_ ? FitInside(picture_->ownSize(),
                           {static_cast<int>(client.right), static_cast<int>(client.bottom)})
               : PixelSize{};
  const int pw = shown.width;
  const int ph = shown.height;
  HBRUSH background = GetSysColorBrush(COLOR_WINDOW);
  const RECT right{pw, 0, client.right, client.bottom};
  const RECT below{0, ph, std::min<LONG>(pw, client.right), client.bottom};
  if (right.left < right.right) FillRect(dc, &right, background);
  if (below.top < below.bottom && below.left < below.right) FillRect(dc, &below, background);
  if (picture_ && shown != picture_->keptSize()) {
    StretchPicture(dc, picture_, RECT{0, 0, pw, ph});
  } else {
    DrawPicture(dc, picture_, 0, 0);
  }
  EndPaint(hwnd(), &ps);
}

void Win32FrameWindow::mouseDown(std::int16_t button, WPARAM keys, LPARAM lParam) {
  // The frame holds the mouse while a button is down, as a caption drag expects.
  SetCapture(hwnd());
  if (onMouseDown) {
    onMouseDown(button, ShiftOf(keys), static_cast<float>(GET_X_LPARAM(lParam)),
                static_cast<float>(GET_Y_LPARAM(lParam)));
  }
}

LRESULT Win32FrameWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
      mouseDown(kLeftButton, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      mouseDown(kRightButton, wParam, lParam);
      return 0;
    case WM_MBUTTONDOWN:
      mouseDown(kMiddleButton, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
      return 0;
    case WM_MOUSEMOVE:
      if (onMouseMove) {
        onMouseMove(ButtonsOf(wParam), ShiftOf(wParam), static_cast<float>(GET_X_LPARAM(lParam)),
                    static_cast<float>(GET_Y_LPARAM(lParam)));
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (onMouseWheel) {
        // The wheel's position is on the screen; the frame's handlers take its own pixels.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd(), &at);
        onMouseWheel(static_cast<std::int16_t>(GET_WHEEL_DELTA_WPARAM(wParam)),
                     ShiftOf(GET_KEYSTATE_WPARAM(wParam)), static_cast<float>(at.x),
                     static_cast<float>(at.y));
      }
      return 0;
    case WM_TIMER:
      if (wParam == timer_->id()) timer_->fire();
      return 0;
    case WM_CLOSE:
      return 0;  // frames are taken down by the program only
    default:
      return NativeWindow::handle(message, wParam, lParam);
  }
}

}  // namespace somorea::platform::win32
