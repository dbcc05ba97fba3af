// The user's own settings: somorea.conf in the user's application data folder
// (%APPDATA%\somorea), through the system's own reader and writer of such files.
#include "platform/win32/win32_desktop.h"
// After the layer's headers (win32_api.h).
#include <shlobj.h>

#include "platform/win32/text.h"

namespace somorea::platform::win32 {

namespace {

// The file, its folder made when asked to; "" when the system names no such folder.
std::wstring SettingsFile(bool makeFolder) {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return {};
  }
  const std::wstring dir = std::wstring(folder) + L"\\somorea";
  if (makeFolder) CreateDirectoryW(dir.c_str(), nullptr);
  return dir + L"\\somorea.conf";
}

}  // namespace

std::optional<std::string> Win32Desktop::userSetting(const std::string& section,
                                                     const std::string& name) {
  const std::wstring file = SettingsFile(false);
  if (file.empty()) return std::nullopt;
  // A default that no value written here can be: a line of printable ASCII has no control
  // character.
  const wchar_t* absent = L"\x01";
  wchar_t value[1024] = {};
  GetPrivateProfileStringW(Wide(section).c_str(), Wide(name).c_str(), absent, value,
                           static_cast<DWORD>(std::size(value)), file.c_str());
  if (std::wstring_view(value) == absent) return std::nullopt;
  return Utf8(value);
}

void Win32Desktop::setUserSetting(const std::string& section, const std::string& name,
                                  const std::string& value) {
  const std::wstring file = SettingsFile(true);
  if (file.empty()) return;
  WritePrivateProfileStringW(Wide(section).c_str(), Wide(name).c_str(), Wide(value).c_str(),
                             file.c_str());
}

}  // namespace somorea::platform::win32
