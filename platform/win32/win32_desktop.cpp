#include "platform/win32/win32_desktop.h"

#include "platform/exif_orientation.h"
#include "platform/picture_header.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/win32/native_window.h"
#include "platform/win32/text.h"
#include "platform/win32/ui_strings.h"
#include "platform/win32/win32_form_window.h"
#include "platform/win32/win32_frame_window.h"
#include "platform/win32/win32_text_window.h"
#include "platform/win32/win32_timer.h"

namespace somorea::platform::win32 {

namespace {

constexpr int kProgramIconResource = 1;

}  // namespace

std::string Win32Desktop::text(UiText text) const { return UiString(instance_, text); }

Win32Desktop::Win32Desktop(HINSTANCE instance) : instance_(instance) {
  // The program lays itself out in whole device pixels: the system must not scale it.
  SetProcessDPIAware();
  HDC screen = GetDC(nullptr);
  dpiX_ = std::max(1, GetDeviceCaps(screen, LOGPIXELSX));
  dpiY_ = std::max(1, GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  twipsPerPixelX_ = TwipsPerPixel(dpiX_);
  twipsPerPixelY_ = TwipsPerPixel(dpiY_);

  // The icon's image of the size the system draws at this DPI: the window's at the large
  // size, the tray's at the small one.
  const auto load = [this](int width, int height) {
    return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kProgramIconResource),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  };
  icon_ = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  smallIcon_ = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  // Explorer sends it to every top-level window when it (re)starts its taskbar.
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  NativeWindow::registerClass(instance_, kFrameClass, nullptr, 0);
  NativeWindow::registerClass(instance_, kFormClass, icon_, 0);
  NativeWindow::registerClass(instance_, kPreviewClass, nullptr, CS_HREDRAW | CS_VREDRAW);
  NativeWindow::registerClass(instance_, kTextClass, icon_, 0);
}

Win32Desktop::~Win32Desktop() {
  textWindow_.reset();
  if (icon_) DestroyIcon(icon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

int Win32Desktop::toPixelsX(Twips twips) const { return TwipsToPixels(twips, twipsPerPixelX_); }
int Win32Desktop::toPixelsY(Twips twips) const { return TwipsToPixels(twips, twipsPerPixelY_); }
Twips Win32Desktop::toTwipsX(int pixels) const { return PixelsToTwips(pixels, twipsPerPixelX_); }
Twips Win32Desktop::toTwipsY(int pixels) const { return PixelsToTwips(pixels, twipsPerPixelY_); }

Point Win32Desktop::cursorPosition() {
  POINT p{0, 0};
  GetCursorPos(&p);
  return {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

std::string Win32Desktop::currentDirectory() const {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring path(length, L'\0');
  const DWORD written = GetCurrentDirectoryW(length, path.data());
  path.resize(written);
  return Utf8(path);
}

namespace {

// Whether an open handle is a file on a disk: not a console, a pipe or another device, which a
// read could wait on for ever.
bool OnDisk(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

// Where a replacement of path goes: path, or the file a link at path names. Empty, with the
// reason, when path names a folder or a device, or a file marked read-only (the rename would
// take the mark away with the old file), which is never replaced.
std::wstring ReplacementTarget(const std::wstring& path, std::string& error) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return path;  // a new file
    error = ErrorText(code);
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular = OnDisk(file) && GetFileInformationByHandle(file, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  wchar_t resolved[MAX_PATH * 2];
  const DWORD length =
      regular ? GetFinalPathNameByHandleW(file, resolved, MAX_PATH * 2, FILE_NAME_NORMALIZED) : 0;
  CloseHandle(file);
  if (!regular) {
    error = UiString(GetModuleHandleW(nullptr),
                     Ui("platform", "通常のファイルではありません。置き換えません"));
    return {};
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    error = UiString(GetModuleHandleW(nullptr),
                     Ui("platform", "読み取り専用のファイルです。置き換えません"));
    return {};
  }
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(resolved, length) : path;
}

// A file's first bytes (at most maxBytes), as they stand.
std::optional<std::string> ReadBytes(const std::string& path, std::size_t maxBytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  if (!OnDisk(file)) {
    CloseHandle(file);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  bool ok = true;
  while (bytes.size() < maxBytes) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, maxBytes - bytes.size()));
    if (!ReadFile(file, buffer, want, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

// The file beside target that a replacement by the process pid writes first.
std::wstring ReplacementFile(const std::wstring& target, DWORD pid) {
  return target + L"." + std::to_wstring(pid) + L".tmp";
}

bool ProcessRuns(DWORD pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's, running
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// Removes what a replacement of the file left when its program was killed half-way: the
// replacement files beside it whose process no longer runs.
void RemoveLeftoverReplacements(const std::string& path) {
  std::string error;
  const std::wstring target = ReplacementTarget(Wide(path), error);
  if (target.empty()) return;
  const std::wstring folder = target.substr(0, target.find_last_of(L"\\/") + 1);
  const std::wstring name = target.substr(folder.size());
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((target + L".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring file = found.cFileName;
    const std::size_t from = name.size() + 1;
    if (file.size() <= from + 4 || file.compare(0, from, name + L".") != 0) continue;
    const std::wstring digits = file.substr(from, file.size() - from - 4);
    if (digits.size() > 10 || digits.find_first_not_of(L"0123456789") != std::wstring::npos) {
      continue;
    }
    const unsigned long long pid = std::stoull(digits);
    if (pid > 0xFFFFFFFFull || ReplacementFile(target, static_cast<DWORD>(pid)) != folder + file) {
      continue;
    }
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    if (pid != GetCurrentProcessId() && !ProcessRuns(static_cast<DWORD>(pid))) {
      DeleteFileW((folder + file).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

PixelSize Win32Desktop::availableArea() const {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return {};
  return {static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top)};
}

Picture Win32Desktop::loadPicture(const std::string& path, PixelSize shownWithin) {
  if (path.empty()) return nullptr;
  // Only a file on a disk is handed to the decoder.
  HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw PictureError(ErrorText(GetLastError()));
  const bool onDisk = OnDisk(file);
  CloseHandle(file);
  if (!onDisk) throw PictureError("通常のファイルではありません");
  // The orientation tag and the size stand in the first blocks of a JPEG (after an EXIF block
  // and colour profiles); the system's decoder does not read the tag everywhere (Wine's does
  // not), and it would try to allocate whatever size a header claims.
  constexpr std::size_t kHeadBytes = 1 << 18;
  const std::string head = ReadBytes(path, kHeadBytes).value_or(std::string());
  const std::optional<PixelSize> size = PictureHeaderSize(head);
  if (size && static_cast<double>(size->width) * size->height > kDecodablePixels) {
    throw PictureTooLarge(size->width, size->height);
  }
  return decoder_.load(path, shownWithin, ExifOrientation(head), GetSysColor(COLOR_WINDOW));
}

bool Win32Desktop::fitsSettingsFile(const std::string& text) const { return FitsAnsi(text); }

std::optional<std::string> Win32Desktop::readFile(const std::string& path, std::size_t maxBytes) {
  const std::optional<std::string> bytes = ReadBytes(path, maxBytes);
  if (!bytes) return std::nullopt;
  // The settings file is in the ANSI code page; the program works in UTF-8.
  return Utf8FromAnsi(*bytes);
}

std::string Win32Desktop::replaceFile(const std::string& path, const std::string& bytes) {
  // A text the code page cannot take leaves the old file as it is.
  const std::optional<std::string> converted = AnsiFromUtf8(bytes);
  if (!converted) return text(Ui("platform", "文字コードを変換できません。保存しません"));
  const std::string& ansi = *converted;
  std::string error;
  const std::wstring target = ReplacementTarget(Wide(path), error);
  if (target.empty()) return error;
  // Beside the old file, so that the move is a rename on the same volume.
  const std::wstring temporary = ReplacementFile(target, GetCurrentProcessId());
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrorText(GetLastError());
  DWORD written = 0;
  const BOOL wrote =
      WriteFile(file, ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr) &&
      written == ansi.size() && FlushFileBuffers(file);
  const DWORD writeError = GetLastError();
  CloseHandle(file);
  if (!wrote) {
    DeleteFileW(temporary.c_str());
    return ErrorText(writeError ? writeError : ERROR_WRITE_FAULT);
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    return ErrorText(error);
  }
  return "";
}

// A copy that was ended while it wrote leaves its replacement behind: it goes at the next start.
void Win32Desktop::removeSaveLeftovers(const std::string& path) {
  RemoveLeftoverReplacements(path);
}

std::unique_ptr<FrameWindow> Win32Desktop::createFrame(const FrameDesign& design) {
  return std::make_unique<Win32FrameWindow>(*this, design);
}

std::unique_ptr<FormWindow> Win32Desktop::createForm(const FormDesign& design) {
  return std::make_unique<Win32FormWindow>(*this, design);
}

std::unique_ptr<Timer> Win32Desktop::createTimer() {
  return std::make_unique<Win32ThreadTimer>(*this);
}

void Win32Desktop::logError(const std::string& text) {
  OutputDebugStringW(Wide("somorea: " + text + "\n").c_str());
  std::fputs(("somorea: " + text + "\n").c_str(), stderr);
}

void Win32Desktop::unregisterForm(Win32FormWindow* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

HWND Win32Desktop::dialogOwner() const {
  for (Win32FormWindow* form : forms_) {
    if (IsWindowVisible(form->hwnd())) return form->hwnd();
  }
  return nullptr;
}

void Win32Desktop::activateShownForm() {
  if (HWND form = dialogOwner()) SetForegroundWindow(form);
}

// A message box's own loop ends on it too, and the main loop after it.
void Win32Desktop::endProcess(int exitCode) { PostQuitMessage(exitCode); }

void Win32Desktop::fail(std::exception_ptr error) {
  if (onFault) {
    onFault(error);
  } else {
    PostQuitMessage(3);
  }
}

void Win32Desktop::requestEnd() {
  if (onEndRequest) onEndRequest();
}

int Win32Desktop::run() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Tab and arrow keys move between the form's controls.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
      if (textWindow_ && textWindow_->closeKey(msg)) continue;
      HWND root = GetAncestor(msg.hwnd, GA_ROOT);
      const auto form = std::find_if(forms_.begin(), forms_.end(),
                                     [root](Win32FormWindow* f) { return f->hwnd() == root; });
      if (form != forms_.end()) {
        (*form)->keyboard(msg);
        if (IsDialogMessageW(root, &msg)) continue;
      }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace somorea::platform::win32
