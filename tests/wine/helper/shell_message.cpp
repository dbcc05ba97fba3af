// What the shell does to a program's tray icon when Explorer starts again after a crash or an
// update, in two steps that a test can watch:
//   somorea-test-shell forget-icon      the shell forgets the icon of the program's window
//   somorea-test-shell taskbar-created  the new taskbar tells every top-level window it stands
// and what a user reads in the program's text window:
//   somorea-test-shell text-of <file>   writes the window's text to the file, as UTF-8
// and what a screen reader reads of the settings window, where the dialog manager's conventions
// take a control's name from (its window's text, or the static text just before it):
//   somorea-test-shell controls-of <file>   the window's text, then a line "class<TAB>text" for
//                                           each child in the z (and tab) order, as UTF-8
// Exit code 0 when it was done.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

// Asked, not GetWindowText: that gives another process's control only its caption.
std::wstring TextOf(HWND window) {
  const auto units = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(units) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

int WriteUtf8(const wchar_t* path, const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length,
                      nullptr, nullptr);
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL wrote =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return wrote && written == bytes.size() ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  if (std::wcscmp(commandLine, L"forget-icon") == 0) {
    // The icon belongs to the settings window, the only window of its class.
    NOTIFYICONDATAW icon{};
    icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
    icon.hWnd = FindWindowW(L"SomoreaForm", nullptr);
    icon.uID = 1;
    return icon.hWnd && Shell_NotifyIconW(NIM_DELETE, &icon) ? 0 : 1;
  }
  if (std::wcscmp(commandLine, L"taskbar-created") == 0) {
    const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message && SendNotifyMessageW(HWND_BROADCAST, message, 0, 0) ? 0 : 1;
  }
  const std::wstring textOf = L"text-of ";
  if (std::wcsncmp(commandLine, textOf.c_str(), textOf.size()) == 0) {
    HWND edit = FindWindowExW(FindWindowW(L"SomoreaText", nullptr), nullptr, L"EDIT", nullptr);
    if (!edit) return 1;
    return WriteUtf8(commandLine + textOf.size(), TextOf(edit));
  }
  const std::wstring controlsOf = L"controls-of ";
  if (std::wcsncmp(commandLine, controlsOf.c_str(), controlsOf.size()) == 0) {
    HWND form = FindWindowW(L"SomoreaForm", nullptr);
    if (!form) return 1;
    std::wstring lines = TextOf(form) + L"\n";
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[256] = {};
      GetClassNameW(child, name, 256);
      lines += std::wstring(name) + L"\t" + TextOf(child) + L"\n";
    }
    return WriteUtf8(commandLine + controlsOf.size(), lines);
  }
  return 2;
}
