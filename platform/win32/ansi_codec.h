// The settings file's text in the ANSI code page and back, as rules over the system's two
// conversion calls: which flags each code page takes, where a byte that is no character goes,
// and what a failed conversion gives. No Win32 header here, so the rules run on any host with
// any model of the calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace somorea::platform::win32 {

// The flags of the system's calls that the rules use, with the system's values.
inline constexpr unsigned kMbErrInvalidChars = 0x08;  // MB_ERR_INVALID_CHARS
inline constexpr unsigned kWcErrInvalidChars = 0x80;  // WC_ERR_INVALID_CHARS
inline constexpr unsigned kWcNoBestFitChars = 0x400;  // WC_NO_BEST_FIT_CHARS
inline constexpr unsigned kCodePageUtf8 = 65001;      // CP_UTF8

// The system's conversions of one code page: MultiByteToWideChar, WideCharToMultiByte and
// IsDBCSLeadByteEx, each failing (nothing) where the system's call returns 0.
class CodePageCalls {
 public:
  virtual ~CodePageCalls() = default;
  virtual unsigned ansiCodePage() const = 0;
  virtual std::optional<std::u16string> toWide(unsigned codePage, unsigned flags,
                                               std::string_view bytes) const = 0;
  // usedDefault, when given, is set when a character the code page lacks became its default.
  virtual std::optional<std::string> fromWide(unsigned codePage, unsigned flags,
                                              std::u16string_view wide,
                                              bool* usedDefault) const = 0;
  virtual bool isLeadByte(unsigned codePage, unsigned char byte) const = 0;
};

// How text goes out in a code page: the flags, and whether the call may be asked whether it
// used the default character. UTF-8 takes neither the no-best-fit flag nor the question.
struct EncodeRule {
  unsigned flags;
  bool asksUsedDefault;
};
EncodeRule EncodeRuleFor(unsigned codePage);

// The stand-in of a byte that is no character of the code page: a lone low surrogate,
// U+DC80 to U+DCFF. No code page maps one (none is a character), so it can never be taken
// for a character of the file nor written as one. In the program's UTF-8 it is the three
// bytes ED B2 80 to ED B3 BF.
inline constexpr char16_t kStandInBase = 0xDC00;
bool IsStandIn(std::u16string_view wide, std::size_t at);

// UTF-8 to UTF-16 and back, carrying stand-ins; other malformed UTF-8 becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view wide);

// The program's UTF-8 text in the ANSI code page. Characters the code page lacks become its
// default character; stand-ins become their bytes again. Nothing when the system's
// conversion fails: never an empty or cut text.
std::optional<std::string> AnsiFromUtf8(const CodePageCalls& calls, std::string_view utf8);

// Bytes of the ANSI code page as UTF-8. A byte that starts no character of the code page comes
// in as its stand-in, so that AnsiFromUtf8 gives every byte back as it stood.
std::string Utf8FromAnsi(const CodePageCalls& calls, std::string_view ansi);

// Whether every character of the text is in the ANSI code page as itself (no default
// character, no best-fit look-alike, no stand-in) and comes back the same.
bool FitsAnsi(const CodePageCalls& calls, std::string_view utf8);

}  // namespace somorea::platform::win32
