#include "platform/win32/text.h"

#include "platform/win32/win32_api.h"

#include <algorithm>

namespace somorea::platform::win32 {

namespace {

std::wstring ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(UINT codePage, DWORD flags, std::wstring_view wide, BOOL* usedDefault) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                      usedDefault);
  return bytes;
}

// Stand-ins for the bytes 0x80 to 0xFF that are no character of the code page.
constexpr wchar_t kStandInBase = 0xF700;

// A stand-in, unless the code page has that character itself (an end-user-defined one). In
// UTF-8 every such character read from a file comes in as stand-ins of its bytes.
bool IsStandIn(wchar_t c) {
  if (c < kStandInBase + 0x80 || c > kStandInBase + 0xFF) return false;
  if (GetACP() == CP_UTF8) return true;
  BOOL usedDefault = FALSE;
  char bytes[4];
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes,
                                         nullptr, &usedDefault);
  return length <= 0 || usedDefault;
}

// How many bytes the character at the start of the text takes in the ANSI code page.
std::size_t CharacterLength(UINT codePage, std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 1;
  if (codePage == CP_UTF8) {
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  } else if (IsDBCSLeadByteEx(codePage, lead)) {
    length = 2;
  }
  return std::min(length, bytes.size());
}

}  // namespace

std::wstring Wide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }

std::string Utf8(std::wstring_view wide) { return FromWide(CP_UTF8, 0, wide, nullptr); }

std::string AnsiFromUtf8(std::string_view utf8) {
  const std::wstring wide = Wide(utf8);
  std::string ansi;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= wide.size(); ++i) {
    if (i < wide.size() && !IsStandIn(wide[i])) continue;
    ansi += FromWide(CP_ACP, WC_NO_BEST_FIT_CHARS, std::wstring_view(wide).substr(from, i - from),
                     nullptr);
    if (i < wide.size()) ansi += static_cast<char>(wide[i] - kStandInBase);
    from = i + 1;
  }
  return ansi;
}

std::string Utf8FromAnsi(std::string_view ansi) {
  const UINT codePage = GetACP();
  std::wstring wide;
  std::size_t from = 0;  // the start of the run of good characters not yet converted
  std::size_t at = 0;
  while (at <= ansi.size()) {
    std::size_t length = 0;
    bool good = at < ansi.size();
    if (good) {
      length = CharacterLength(codePage, ansi.substr(at));
      // A character the way out would take for a stand-in comes in as stand-ins, too.
      wchar_t unit[2];
      const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, ansi.data() + at,
                                            static_cast<int>(length), unit, 2);
      good = units > 0 && !(units == 1 && IsStandIn(unit[0]));
    }
    if (good) {
      at += length;
      continue;
    }
    wide += ToWide(codePage, ansi.substr(from, at - from));
    if (at == ansi.size()) break;
    // A byte that starts no character stands for itself; the next byte starts afresh.
    wide += static_cast<wchar_t>(kStandInBase + static_cast<unsigned char>(ansi[at]));
    from = ++at;
  }
  return Utf8(wide);
}

bool FitsAnsi(std::string_view utf8) {
  const std::wstring wide = Wide(utf8);
  // Written out, a stand-in would be a byte of its own.
  if (std::any_of(wide.begin(), wide.end(), IsStandIn)) return false;
  if (GetACP() == CP_UTF8) return true;  // the code page holds every other character
  BOOL usedDefault = FALSE;
  const std::string ansi = FromWide(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, &usedDefault);
  // The way back must give the same characters, too.
  return !usedDefault && ToWide(CP_ACP, ansi) == wide;
}

std::string ErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : L"error " + std::to_wstring(error);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return Utf8(text);
}

}  // namespace somorea::platform::win32
