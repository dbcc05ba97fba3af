#include "platform/win32/single_instance.h"

#include <aclapi.h>
#include <bcrypt.h>
#include <sddl.h>

#include <memory>
#include <vector>

#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"

namespace somorea::platform::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"SomoreaRunningCopy";
constexpr const wchar_t* kShowMessage = L"SomoreaShowSettingsWindow";
// How long a second start looks for the window of a copy that is still starting.
constexpr DWORD kFindWindowMs = 5000;

struct LocalDeleter {
  void operator()(void* p) const { LocalFree(p); }
};

// The user of a process as an SID string, or "" when it cannot be read.
std::wstring UserSidOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return L"";
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  std::wstring sid;
  wchar_t* text = nullptr;
  if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    sid = text;
    LocalFree(text);
  }
  CloseHandle(token);
  return sid;
}

std::wstring UserSidOfWindow(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return L"";
  std::wstring sid = UserSidOf(process);
  CloseHandle(process);
  return sid;
}

// The folder itself, however it is reached (a mapped drive, a second drive letter, another
// spelling): its file index and the moment it was made, which its volume keeps whatever name
// the volume goes by. (The volume's serial number is no help: Wine gives each drive letter a
// serial of its own, even two letters of one folder.) Empty when the folder cannot be opened or
// the file system gives no index.
std::wstring FolderIdentity(const std::string& startDir) {
  HANDLE folder = CreateFileW(Wide(startDir).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return L"";
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(folder, &info) &&
                     (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0);
  CloseHandle(folder);
  if (!known) return L"";
  return L"id:" + std::to_wstring(info.nFileIndexHigh) + L":" +
         std::to_wstring(info.nFileIndexLow) + L":" +
         std::to_wstring(info.ftCreationTime.dwHighDateTime) + L":" +
         std::to_wstring(info.ftCreationTime.dwLowDateTime);
}

// The folder's identity, else its name as the file system compares it (case-insensitively),
// hashed with SHA-256: the object names carry no path, and any folder gives a name of the same
// length.
std::wstring FolderKey(const std::string& startDir) {
  std::wstring folder = FolderIdentity(startDir);
  if (folder.empty()) folder = Wide(startDir);
  // Upper case by the invariant rules, as the file system folds names: the user's language
  // (Turkish i, for one) plays no part.
  if (!folder.empty()) {
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, folder.data(),
                  static_cast<int>(folder.size()), folder.data(), static_cast<int>(folder.size()),
                  nullptr, nullptr, 0);
  }
  unsigned char digest[32] = {};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool done = false;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0) {
    done = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0 &&
           BCryptHashData(hash, reinterpret_cast<PUCHAR>(folder.data()),
                          static_cast<ULONG>(folder.size() * sizeof(wchar_t)), 0) >= 0 &&
           BCryptFinishHash(hash, digest, sizeof digest, 0) >= 0;
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  if (!done) throw std::runtime_error("SHA-256 is not available");
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring key;
  for (int i = 0; i < 16; ++i) {
    key += kHex[digest[i] >> 4];
    key += kHex[digest[i] & 15];
  }
  return key;
}

// Whether the object's owner is the given user.
bool OwnedBy(HANDLE object, const std::wstring& sid) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                      nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  std::unique_ptr<void, LocalDeleter> keep(descriptor);
  PSID expected = nullptr;
  if (!ConvertStringSidToSidW(sid.c_str(), &expected)) return false;
  std::unique_ptr<void, LocalDeleter> keepExpected(expected);
  return EqualSid(owner, expected) != FALSE;
}

}  // namespace

SingleInstance::SingleInstance(Win32Desktop& desktop, const std::string& startDir)
    : desktop_(desktop),
      userSid_(UserSidOf(GetCurrentProcess())),
      key_(FolderKey(startDir)),
      showMessage_(RegisterWindowMessageW(kShowMessage)) {
  if (userSid_.empty()) return;  // no user to bind the objects to: every start runs alone
  // In the session's own namespace, named by the user and the folder's digest, owned by and
  // open to this user alone.
  const std::wstring name = L"Local\\somorea-" + userSid_ + L"-" + key_;
  const std::wstring sddl = L"O:" + userSid_ + L"D:P(A;;GA;;;" + userSid_ + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return;
  }
  std::unique_ptr<void, LocalDeleter> keep(descriptor);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  mutex_ = CreateMutexW(&attributes, FALSE, name.c_str());
  existed_ = !mutex_ || GetLastError() == ERROR_ALREADY_EXISTS;
  // A mutex of that name that another user made (or one this user may not open) is no copy
  // of this program: it neither stops this start nor receives its request.
  ours_ = mutex_ && (!existed_ || OwnedBy(mutex_, userSid_));
}

SingleInstance::~SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

bool SingleInstance::handOver() {
  if (!existed_ || !ours_) return false;
  const DWORD start = GetTickCount();
  do {
    // Only a window of this user's: anyone may make a window of that class and name.
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, kWindowClass, key_.c_str()); window;
         window = FindWindowExW(HWND_MESSAGE, window, kWindowClass, key_.c_str())) {
      if (UserSidOfWindow(window) != userSid_) continue;
      DWORD pid = 0;
      GetWindowThreadProcessId(window, &pid);
      // The running copy may then bring its settings window to the front.
      AllowSetForegroundWindow(pid);
      PostMessageW(window, showMessage_, 0, 0);
      return true;
    }
    Sleep(50);
  } while (GetTickCount() - start < kFindWindowMs);
  // The copy that holds the folder is still starting or already ending; it keeps photo.ini.
  return true;
}

void SingleInstance::listen(std::function<void()> onShowRequest) {
  if (!ours_ || existed_) return;
  onShowRequest_ = std::move(onShowRequest);
  registerClass(desktop_.instance(), kWindowClass, nullptr, 0);
  create(desktop_, kWindowClass, key_.c_str(), 0, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

LRESULT SingleInstance::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == showMessage_ && showMessage_ != 0) {
    if (onShowRequest_) onShowRequest_();
    return 0;
  }
  return NativeWindow::handle(message, wParam, lParam);
}

}  // namespace somorea::platform::win32
