/*
 * Turns doubles into whole numbers, floats into text and text into doubles. The integer
 * conversions share one template, which rounds first and checks the range afterwards. Text is read
 * in two ways: ParseNumberField refuses a field with anything unexpected in it, while NumericValue
 * takes what it can from the front and gives 0 when no number starts there. The functions share no
 * state and can be called in any order.
 */
#include "app/numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace somorea {

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1.0;
  // An exact half: 2.5 has the even floor 2 and stays there, 3.5 goes up to 4, and -2.5 has the
  // floor -3 and goes up to -2.
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

namespace {

template <typename Int>
std::optional<Int> ToInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = RoundHalfEven(value);
  // The range is checked on the rounded value, so for a byte 255.4 passes as 255 but 255.5 becomes
  // 256 and gives nothing. The cast below is undefined for a value outside the range.
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::nullopt;
  }
  return static_cast<Int>(rounded);
}

}  // namespace

std::optional<std::int16_t> ToInteger16(double value) { return ToInteger<std::int16_t>(value); }
std::optional<std::int32_t> ToInteger32(double value) { return ToInteger<std::int32_t>(value); }
std::optional<std::uint8_t> ToByte(double value) { return ToInteger<std::uint8_t>(value); }

std::string FormatSingle(float value) {
  if (value == 0.0f) return "0";  // also -0
  // The longest text at seven digits, such as "-1.234568e+07", is far shorter than 32 characters,
  // so the result's error code is not looked at. Small values take the exponent form too: 0.00001
  // gives "1E-05".
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::string text(buffer, result.ptr);
  // to_chars writes "1.234568e+07"; the file and the labels use a capital E.
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<double> ParseNumberField(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string_view body = text.substr(begin, end - begin);
  // from_chars accepts a leading minus but no plus, so one plus is taken off here; the test below
  // then refuses a second sign, as in "++5" or "+-5".
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  if (body.empty() || body.front() == '+' ||
      (body.size() < text.size() && body.front() == '-' && text[begin] == '+')) {
    return std::nullopt;
  }
  double value = 0;
  const auto result =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return std::nullopt;
  // from_chars also reads "inf" and "nan" as numbers.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double NumericValue(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    // Blanks inside the number go as well: "1 2 3" reads as 123.
    if (c != ' ' && c != '\t' && c != '\n') cleaned.push_back(c);
  }
  // The longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
  std::size_t i = 0;
  const std::size_t n = cleaned.size();
  std::string number;
  if (i < n && (cleaned[i] == '+' || cleaned[i] == '-')) number.push_back(cleaned[i++]);
  bool digits = false;
  while (i < n && std::isdigit(static_cast<unsigned char>(cleaned[i]))) {
    number.push_back(cleaned[i++]);
    digits = true;
  }
  if (i < n && cleaned[i] == '.') {
    number.push_back(cleaned[i++]);
    while (i < n && std::isdigit(static_cast<unsigned char>(cleaned[i]))) {
      number.push_back(cleaned[i++]);
      digits = true;
    }
  }
  // A lone sign or point ends here, which also keeps `number` from being empty further down.
  if (!digits) return 0.0;
  if (i < n && (cleaned[i] == 'E' || cleaned[i] == 'e' || cleaned[i] == 'D' || cleaned[i] == 'd')) {
    // The exponent is read ahead with its own index and joined on only if it has digits: "12E+"
    // gives 12. A D is rewritten as "e", which from_chars understands, so "1D3" gives 1000.
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (cleaned[j] == '+' || cleaned[j] == '-')) exponent.push_back(cleaned[j++]);
    bool exponentDigits = false;
    while (j < n && std::isdigit(static_cast<unsigned char>(cleaned[j]))) {
      exponent.push_back(cleaned[j++]);
      exponentDigits = true;
    }
    if (exponentDigits) number += exponent;
  }
  const char* first = number.data();
  if (*first == '+') ++first;
  double value = 0;
  const auto result = std::from_chars(first, number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity();
  }
  return result.ec == std::errc() ? value : 0.0;
}

}  // namespace somorea
