/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page through the system's calls, measuring
 * the result in a first pass and filling it in a second. ToWide and FromWide serve the plain UTF-8
 * conversions. SystemCodePages puts the same calls behind the interface of the code page rules and
 * reports failures, and the one-argument ANSI functions pass it to those rules as kSystem.
 */
#include "platform/win32/text.h"

#include "platform/win32/win32_api.h"

#include "platform/win32/ansi_codec.h"

namespace somorea::platform::win32 {

namespace {

std::wstring ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  // Given an explicit size, the call counts no terminating null, so length is exactly the string's
  // size.
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

// The system's own conversions, as the settings file's rules ask them.
class SystemCodePages : public CodePageCalls {
 public:
  unsigned ansiCodePage() const override { return GetACP(); }

  std::optional<std::u16string> toWide(unsigned codePage, unsigned flags,
                                       std::string_view bytes) const override {
    // The system's call fails on a size of 0, so empty text has to be answered here or it would
    // pass for a failed conversion.
    if (bytes.empty()) return std::u16string();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length) != length) {
      return std::nullopt;
    }
    // wchar_t and char16_t are distinct types but both 16 bits wide on Windows, so the units are
    // copied one by one, unchanged.
    return std::u16string(wide.begin(), wide.end());
  }

  std::optional<std::string> fromWide(unsigned codePage, unsigned flags, std::u16string_view wide,
                                      bool* usedDefault) const override {
    if (wide.empty()) return std::string();
    const std::wstring units(wide.begin(), wide.end());
    const int size = static_cast<int>(units.size());
    BOOL used = FALSE;
    // A null pointer leaves the question out, as it must be for UTF-8, where the system fails a
    // call that asks it.
    BOOL* asked = usedDefault ? &used : nullptr;
    const int length =
        WideCharToMultiByte(codePage, flags, units.data(), size, nullptr, 0, nullptr, asked);
    if (length <= 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, units.data(), size, bytes.data(), length, nullptr,
                            asked) != length) {
      return std::nullopt;
    }
    // Set only on success: a failed conversion leaves the caller's flag as it was.
    if (usedDefault) *usedDefault = used != FALSE;
    return bytes;
  }

  bool isLeadByte(unsigned codePage, unsigned char byte) const override {
    return IsDBCSLeadByteEx(codePage, byte) != FALSE;
  }
};

const SystemCodePages kSystem;

}  // namespace

std::wstring Wide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }

std::string Utf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

std::optional<std::string> AnsiFromUtf8(std::string_view utf8) {
  return AnsiFromUtf8(kSystem, utf8);
}

std::string Utf8FromAnsi(std::string_view ansi) { return Utf8FromAnsi(kSystem, ansi); }

bool FitsAnsi(std::string_view utf8) { return FitsAnsi(kSystem, utf8); }

std::string ErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer and writes its address through this argument, hence the cast;
  // LocalFree releases it.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : L"error " + std::to_wstring(error);
  if (buffer) LocalFree(buffer);
  // System messages usually end in a line break: "Access is denied." followed by CR LF loses both
  // and keeps its full stop.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return Utf8(text);
}

}  // namespace somorea::platform::win32
