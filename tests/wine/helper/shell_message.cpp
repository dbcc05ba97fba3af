// What the shell does to a program's tray icon when Explorer starts again after a crash or an
// update, in two steps that a test can watch:
//   somorea-test-shell forget-icon      the shell forgets the icon of the program's window
//   somorea-test-shell taskbar-created  the new taskbar tells every top-level window it stands
// Exit code 0 when it was done.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>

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
  return 2;
}
