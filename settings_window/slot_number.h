// The slot number that the chooser's text names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/numbers.h"

namespace somorea {

// The text's numeric value rounded halves to even, as a byte; nothing when it overflows a byte.
inline std::optional<std::uint8_t> ByteFromText(std::string_view text) {
  return ToByte(RoundHalfEven(NumericValue(text)));
}

}  // namespace somorea
