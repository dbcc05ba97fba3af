/*
 * Reads a picture's stated size straight from its leading bytes, without decoding.
 * PictureHeaderSize picks the format by signature; BMP and JPEG go to parsers of their own, while
 * GIF and PNG keep the size at fixed offsets. The byte readers check no bounds, so their callers
 * test the length first.
 */
#include "platform/picture_header.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace somorea::platform {

namespace {

// Through unsigned char, so that 0xFF reads as 255 and is not sign-extended where char is signed.
std::uint32_t Byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t Little16(std::string_view b, std::size_t i) {
  return Byte(b, i) | Byte(b, i + 1) << 8;
}
std::uint32_t Little32(std::string_view b, std::size_t i) {
  return Little16(b, i) | Little16(b, i + 2) << 16;
}
std::uint32_t Big16(std::string_view b, std::size_t i) { return Byte(b, i) << 8 | Byte(b, i + 1); }
std::uint32_t Big32(std::string_view b, std::size_t i) {
  return Big16(b, i) << 16 | Big16(b, i + 2);
}

// Takes 64 bits so that an unsigned 32-bit size, say 3000000000 in a PNG, arrives whole and is cut
// to INT32_MAX rather than turning negative.
int Clamped(std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT32_MAX)); }

std::optional<PixelSize> Bmp(std::string_view b) {
  if (b.size() < 26) return std::nullopt;
  const std::uint32_t infoSize = Little32(b, 14);
  if (infoSize == 12) return PixelSize{Clamped(Little16(b, 18)), Clamped(Little16(b, 20))};
  if (infoSize < 40 || b.size() < 26) return std::nullopt;
  // The height is negative for a picture stored top row first.
  const auto width = static_cast<std::int32_t>(Little32(b, 18));
  const auto height = static_cast<std::int32_t>(Little32(b, 22));
  // The absolute value is taken in 64 bits: -2147483648 becomes 2147483648, which is then cut to
  // INT32_MAX.
  return PixelSize{Clamped(std::llabs(width)), Clamped(std::llabs(height))};
}

std::optional<PixelSize> Jpeg(std::string_view b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (Byte(b, at) != 0xFF) return std::nullopt;
    const std::uint32_t marker = Byte(b, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // markers without a length
      continue;
    }
    const std::uint32_t length = Big16(b, at + 2);
    if (length < 2) return std::nullopt;
    // The start-of-frame markers: C0 to CF without DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // The loop vouches for four bytes only; height and width end at offset 8 from the marker.
      if (at + 9 > b.size()) return std::nullopt;
      return PixelSize{Clamped(Big16(b, at + 7)), Clamped(Big16(b, at + 5))};
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // the data before any frame
    // The length counts its own two bytes but not the marker's: from 2, a length of 16 leads to
    // 20.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PixelSize> PictureHeaderSize(std::string_view head) {
  if (head.size() >= 2 && head.substr(0, 2) == "BM") return Bmp(head);
  if (head.size() >= 3 && head.substr(0, 3) == "\xFF\xD8\xFF") return Jpeg(head);
  if (head.size() >= 10 && (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a")) {
    return PixelSize{Clamped(Little16(head, 6)), Clamped(Little16(head, 8))};
  }
  if (head.size() >= 24 && head.substr(0, 8) == "\x89PNG\r\n\x1a\n" &&
      head.substr(12, 4) == "IHDR") {
    return PixelSize{Clamped(Big32(head, 16)), Clamped(Big32(head, 20))};
  }
  return std::nullopt;
}

}  // namespace somorea::platform
