// The texts of the interface. They are written in Japanese, the program's own language, and
// the desktop shows each in its user's language (Desktop::text): the Japanese text itself in a
// Japanese session, its English translation in any other. Qt's lupdate collects every Ui(...)
// of the sources into translations/somorea_en.ts.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace somorea::platform {

struct UiText {
  const char* context;  // the part of the program it belongs to: "Form1", "tray", "app"
  const char* source;   // the Japanese text, as the window shows it in Japanese
};

constexpr UiText Ui(const char* context, const char* source) { return {context, source}; }

// The pattern with %1 … %9 replaced by the values, in one pass: a value that holds "%2" stays
// as it is. A translation may put the values in another order.
inline std::string FillIn(std::string_view pattern,
                          std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        out += *(values.begin() + n);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace somorea::platform
