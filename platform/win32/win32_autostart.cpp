// Start at log-in on Windows: a shortcut in the user's Startup folder that starts this
// somorea.exe in the folder this copy runs in, where its photo.ini is.
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
// After the layer's own headers (win32_api.h says why).
#include <shlobj.h>
#include <shobjidl.h>

namespace somorea::platform::win32 {

namespace {

// The shortcut's full path; empty when the system names no Startup folder.
std::wstring StartupShortcut() {
  wchar_t* folder = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &folder))) {
    path = std::wstring(folder) + L"\\" + Wide("ソモレア.lnk");
  }
  CoTaskMemFree(folder);
  return path;
}

std::wstring ProgramPath() {
  std::wstring exe(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()))) >=
         exe.size()) {
    exe.resize(exe.size() * 2);
  }
  exe.resize(length);
  return exe;
}

std::string Failed(HRESULT result) {
  return ErrorText(static_cast<unsigned long>(HRESULT_CODE(result)));
}

}  // namespace

bool Win32Desktop::startsAtLogIn() const {
  const std::wstring path = StartupShortcut();
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Win32Desktop::setStartAtLogIn(bool on) {
  const std::wstring path = StartupShortcut();
  if (path.empty()) return ErrorText(ERROR_PATH_NOT_FOUND);
  if (!on) {
    if (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return "";
    return Utf8(path) + ": " + ErrorText(GetLastError());
  }
  IShellLinkW* link = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link));
  if (FAILED(result)) return Failed(result);
  const std::wstring directory = Wide(currentDirectory());
  link->SetPath(ProgramPath().c_str());
  link->SetWorkingDirectory(directory.c_str());
  link->SetDescription(Wide("ソモレア").c_str());
  IPersistFile* file = nullptr;
  result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) {
    result = file->Save(path.c_str(), TRUE);
    file->Release();
  }
  link->Release();
  return SUCCEEDED(result) ? "" : Utf8(path) + ": " + Failed(result);
}

}  // namespace somorea::platform::win32
