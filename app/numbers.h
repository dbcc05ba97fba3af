// Number rules of the program: rounding, the text form of single-precision values and the
// numeric value of a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace somorea {

// Rounds to the nearest whole number, an exact half going to the even neighbour.
double RoundHalfEven(double value);

// A rounded value that fits a signed 16-bit field, or nothing.
std::optional<std::int16_t> ToInteger16(double value);
// A rounded value that fits a signed 32-bit field, or nothing.
std::optional<std::int32_t> ToInteger32(double value);
// A rounded value that fits a byte (0 to 255), or nothing: the overflow case.
std::optional<std::uint8_t> ToByte(double value);

// A single-precision value as text: no leading blank, a full stop as decimal point, a whole value
// without a point, at most seven significant digits, exponent form only where seven digits cannot
// hold the value ("1.234568E+07").
std::string FormatSingle(float value);

// A number field as written in photo.ini: optional blanks, a sign, digits with an optional
// fraction and exponent, optional trailing blanks, nothing else. Nothing for any other text.
std::optional<double> ParseNumberField(std::string_view text);

// The numeric value of a text as the platform reads it: blanks, tabs and line feeds are ignored,
// reading stops at the first character that cannot continue the number, 0 when there is none.
double NumericValue(std::string_view text);

}  // namespace somorea
