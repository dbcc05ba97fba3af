// The shell's side of the Win32 desktop: the tray icon, the file-open dialog, the message box
// and opening a document.
#include "platform/win32/win32_api.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstring>

#include "platform/win32/native_window.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_form_window.h"
#include "platform/win32/win32_text_window.h"

namespace somorea::platform::win32 {

namespace {

// "name|patterns|name|patterns|" as the dialog's NUL-separated pairs, ended by two NULs.
std::wstring DialogFilter(const std::string& filter) {
  std::wstring wide = Wide(filter);
  if (!wide.empty() && wide.back() != L'|') wide += L'|';
  for (wchar_t& c : wide) {
    if (c == L'|') c = L'\0';
  }
  wide += L'\0';
  return wide;
}

}  // namespace

void Win32Desktop::notifyIcon(std::uint32_t message, const TrayIconData& data) {
  // The program's record is the 88-byte first form with 32-bit handles; the system's record
  // of that form has handles of the platform's width. Field by field, not a cast.
  NOTIFYICONDATAW record{};
  record.cbSize = NOTIFYICONDATAW_V1_SIZE;
  record.hWnd = NativeHandle<HWND>(data.hWnd);
  record.uID = data.uID;
  record.uFlags = data.uFlags;
  record.uCallbackMessage = data.uCallbackMessage;
  record.hIcon = NativeHandle<HICON>(data.hIcon);
  const std::wstring tip = Wide(std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip)));
  const std::size_t room = 64 - 1;
  wcsncpy(record.szTip, tip.c_str(), std::min(tip.size(), room));
  Shell_NotifyIconW(message, &record);
  if (message == NIM_ADD) trayIcon_ = data;
  if (message == NIM_DELETE) trayIcon_.reset();
}

bool Win32Desktop::shellRestarted(HWND hwnd, UINT message) {
  if (message != taskbarCreated_ || taskbarCreated_ == 0) return false;
  // Each top-level window hears it; the icon's own window answers.
  if (trayIcon_ && NativeHandle<HWND>(trayIcon_->hWnd) == hwnd) {
    const TrayIconData icon = *trayIcon_;
    notifyIcon(NIM_ADD, icon);
  }
  return true;
}

std::optional<std::string> Win32Desktop::showOpenDialog(const std::string& filter) {
  const std::wstring filters = DialogFilter(filter);
  std::wstring file(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = dialogOwner();
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // The dialog would otherwise make the chosen folder the current directory.
  dialog.Flags =
      OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  file.resize(wcslen(file.c_str()));
  return Utf8(file);
}

void Win32Desktop::messageBox(const std::string& text, int style, const std::string& title) {
  UINT flags = MB_OK | MB_SETFOREGROUND;
  if (style & kMessageBoxSystemModal) flags |= MB_SYSTEMMODAL;
  if (style & kMessageBoxCritical) flags |= MB_ICONERROR;
  HWND owner = (style & kMessageBoxSystemModal) ? nullptr : dialogOwner();
  MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), flags);
}

bool Win32Desktop::openDocument(const std::string& path) {
  HWND owner = forms_.empty() ? nullptr : forms_.front()->hwnd();
  // Values above 32 mean the shell started a program for it.
  return reinterpret_cast<INT_PTR>(
             ShellExecuteW(owner, L"open", Wide(path).c_str(), L"", L"", SW_SHOW)) > 32;
}

std::optional<std::string> Win32Desktop::installedFile(const std::string& name) const {
  // The zip puts the data files beside somorea.exe.
  std::wstring exe(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  if (length == 0 || length >= exe.size()) return std::nullopt;
  exe.resize(length);
  const std::wstring path = exe.substr(0, exe.find_last_of(L'\\') + 1) + Wide(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return Utf8(path);
}

void Win32Desktop::showText(const std::string& title, const std::string& text) {
  if (textWindow_) {
    textWindow_->show(title, FileText(text));
  } else {
    textWindow_ = std::make_unique<Win32TextWindow>(*this, title, FileText(text));
  }
}

}  // namespace somorea::platform::win32
