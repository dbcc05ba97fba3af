// A text in a window of its own: read-only, scrolling, within the work area. The help when no
// program on the machine opens .txt files.
#pragma once

#include <string>

#include "platform/win32/native_window.h"

namespace somorea::platform::win32 {

inline constexpr const wchar_t* kTextClass = L"SomoreaText";

// The text of a file that readFile gave, as it was meant: UTF-8 (with or without its byte-order
// mark) when the file's bytes are that, else as the ANSI code page read them.
std::wstring FileText(const std::string& read);

class Win32TextWindow : public NativeWindow {
 public:
  Win32TextWindow(Win32Desktop& desktop, const std::string& title, const std::wstring& text);
  ~Win32TextWindow() override;

  // Shows a text (again) in the window and brings it to the front.
  void show(const std::string& title, const std::wstring& text);
  // Escape and Ctrl+W close the window, as they close a viewer: true when the message was one
  // of them, for the window or its text.
  bool closeKey(const MSG& msg);

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void place();

  Win32Desktop& desktop_;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace somorea::platform::win32
