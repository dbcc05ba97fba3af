#include "platform/win32/ansi_codec.h"

#include <algorithm>

namespace somorea::platform::win32 {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// How many bytes the character at the start of the text takes in the code page.
std::size_t CharacterLength(const CodePageCalls& calls, unsigned codePage, std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 1;
  if (codePage == kCodePageUtf8) {
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  } else if (calls.isLeadByte(codePage, lead)) {
    length = 2;
  }
  return std::min(length, bytes.size());
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character that a well-formed UTF-8 sequence at the start of the text encodes, and its
// length; length 0 for a malformed start. A stand-in's three bytes are taken as its unit.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text) {
  const auto b = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead > 0xF4) length = 0;
  if (length == 0 || text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(b(i))) return {0, 0};
  }
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (b(i) & 0x3F);
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || c > 0x10FFFF) return {0, 0};
  if (c >= 0xD800 && c <= 0xDFFF && !(c >= kStandInBase + 0x80 && c <= kStandInBase + 0xFF)) {
    return {0, 0};
  }
  return {c, length};
}

}  // namespace

EncodeRule EncodeRuleFor(unsigned codePage) {
  // The system refuses WC_NO_BEST_FIT_CHARS and a used-default question for UTF-8, which holds
  // every character anyway; a character it cannot write (a lone surrogate) is an error there.
  if (codePage == kCodePageUtf8) return {kWcErrInvalidChars, false};
  return {kWcNoBestFitChars, true};
}

bool IsStandIn(std::u16string_view wide, std::size_t at) {
  const char16_t c = wide[at];
  if (c < kStandInBase + 0x80 || c > kStandInBase + 0xFF) return false;
  // The second half of a surrogate pair is part of a character.
  return at == 0 || !IsHighSurrogate(wide[at - 1]);
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string wide;
  wide.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [c, length] = DecodeUtf8(utf8.substr(at));
    if (length == 0) {
      wide += kReplacement;
      ++at;
      continue;
    }
    if (c >= 0x10000) {
      wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(c);
    }
    at += length;
  }
  return wide;
}

std::string Utf8FromUtf16(std::u16string_view wide) {
  std::string utf8;
  utf8.reserve(wide.size() * 3);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
      AppendUtf8(utf8,
                 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
      ++i;
    } else if (IsStandIn(wide, i) || !(IsHighSurrogate(c) || IsLowSurrogate(c))) {
      AppendUtf8(utf8, c);
    } else {
      AppendUtf8(utf8, kReplacement);
    }
  }
  return utf8;
}

std::optional<std::string> AnsiFromUtf8(const CodePageCalls& calls, std::string_view utf8) {
  const unsigned codePage = calls.ansiCodePage();
  const EncodeRule rule = EncodeRuleFor(codePage);
  const std::u16string wide = Utf16FromUtf8(utf8);
  std::string ansi;
  std::size_t from = 0;  // the start of the run of characters not yet converted
  for (std::size_t i = 0; i <= wide.size(); ++i) {
    if (i < wide.size() && !IsStandIn(wide, i)) continue;
    if (i > from) {
      bool usedDefault = false;
      const auto run =
          calls.fromWide(codePage, rule.flags, std::u16string_view(wide).substr(from, i - from),
                         rule.asksUsedDefault ? &usedDefault : nullptr);
      if (!run || run->empty()) return std::nullopt;
      ansi += *run;
    }
    if (i < wide.size()) ansi += static_cast<char>(wide[i] - kStandInBase);
    from = i + 1;
  }
  return ansi;
}

std::string Utf8FromAnsi(const CodePageCalls& calls, std::string_view ansi) {
  const unsigned codePage = calls.ansiCodePage();
  const EncodeRule rule = EncodeRuleFor(codePage);
  std::u16string wide;
  for (std::size_t at = 0; at < ansi.size();) {
    const std::size_t length = CharacterLength(calls, codePage, ansi.substr(at));
    const std::string_view bytes = ansi.substr(at, length);
    const auto character = calls.toWide(codePage, kMbErrInvalidChars, bytes);
    // A character that goes out as other bytes (code page 932 has some twice, and writes the
    // second form) comes in as stand-ins, too: the file keeps the bytes it had.
    if (character && !character->empty() && !IsStandIn(*character, 0) &&
        calls.fromWide(codePage, rule.flags, *character, nullptr) == bytes) {
      wide += *character;
      at += length;
      continue;
    }
    // A byte that starts no character stands for itself; the next byte starts afresh.
    wide += static_cast<char16_t>(kStandInBase + static_cast<unsigned char>(ansi[at]));
    ++at;
  }
  return Utf8FromUtf16(wide);
}

bool FitsAnsi(const CodePageCalls& calls, std::string_view utf8) {
  const std::u16string wide = Utf16FromUtf8(utf8);
  // Malformed UTF-8 would go out as U+FFFD.
  if (Utf8FromUtf16(wide) != utf8) return false;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // Written out, a stand-in would be a byte of its own.
    if (IsStandIn(wide, i)) return false;
  }
  if (wide.empty()) return true;
  const unsigned codePage = calls.ansiCodePage();
  const EncodeRule rule = EncodeRuleFor(codePage);
  bool usedDefault = false;
  const auto ansi =
      calls.fromWide(codePage, rule.flags, wide, rule.asksUsedDefault ? &usedDefault : nullptr);
  if (!ansi || usedDefault) return false;
  // The way back must give the same characters, too.
  return calls.toWide(codePage, kMbErrInvalidChars, *ansi) == wide;
}

}  // namespace somorea::platform::win32
