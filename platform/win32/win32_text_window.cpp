#include "platform/win32/win32_text_window.h"

#include <algorithm>

#include "platform/win32/text.h"
#include "platform/win32/text_fit.h"
#include "platform/win32/win32_desktop.h"

namespace somorea::platform::win32 {

namespace {

constexpr int kEditId = 1;
// The size the window asks for at 96 DPI, as the Linux program's own text window; the work area
// may give it less.
constexpr int kWidth = 600;
constexpr int kHeight = 560;

bool IsUtf8(const std::string& bytes) {
  if (bytes.empty()) return true;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                             static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// The edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

}  // namespace

std::wstring FileText(const std::string& read) {
  // readFile reads in the ANSI code page, and its reading gives back every byte as it was.
  const std::optional<std::string> bytes = AnsiFromUtf8(read);
  if (!bytes || !IsUtf8(*bytes)) return Wide(read);
  const std::string bom = "\xEF\xBB\xBF";
  return Wide(bytes->compare(0, bom.size(), bom) == 0 ? bytes->substr(bom.size()) : *bytes);
}

Win32TextWindow::Win32TextWindow(Win32Desktop& desktop, const std::string& title,
                                 const std::wstring& text)
    : desktop_(desktop) {
  create(desktop, kTextClass, Wide(title).c_str(), 0, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
  edit_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 0, 0,
      hwnd(), reinterpret_cast<HMENU>(kEditId), desktop.instance(), nullptr);
  font_ = CreateDesignFont({"ＭＳ ゴシック", 10, false},
                           DesignEmPixels({"ＭＳ ゴシック", 10, false}, desktop.dpiY()));
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // The help is longer than the control's default limit of 32 K characters allows for.
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
  place();
  show(title, text);
}

Win32TextWindow::~Win32TextWindow() {
  if (font_) DeleteObject(font_);
}

void Win32TextWindow::place() {
  // Within the work area, whatever the text's length: the text scrolls.
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int width =
      std::min(MulDiv(kWidth, desktop_.dpiX(), 96), static_cast<int>(area.right - area.left));
  const int height =
      std::min(MulDiv(kHeight, desktop_.dpiY(), 96), static_cast<int>(area.bottom - area.top));
  const int x = area.left + (area.right - area.left - width) / 2;
  const int y = area.top + (area.bottom - area.top - height) / 2;
  SetWindowPos(hwnd(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32TextWindow::show(const std::string& title, const std::wstring& text) {
  SetWindowTextW(hwnd(), Wide(title).c_str());
  SetWindowTextW(edit_, WithCrLf(text).c_str());
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(edit_);
}

bool Win32TextWindow::closeKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.hwnd != hwnd() && msg.hwnd != edit_)) return false;
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  const bool close =
      (msg.wParam == VK_ESCAPE && !control && !alt) || (msg.wParam == 'W' && control && !alt);
  if (close) PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  return close;
}

LRESULT Win32TextWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      RECT client{};
      GetClientRect(hwnd(), &client);
      MoveWindow(edit_, 0, 0, client.right, client.bottom, TRUE);
      return 0;
    }
    case WM_CLOSE:
      // Only hidden: the next text comes up in it again.
      ShowWindow(hwnd(), SW_HIDE);
      return 0;
    default:
      return NativeWindow::handle(message, wParam, lParam);
  }
}

}  // namespace somorea::platform::win32
