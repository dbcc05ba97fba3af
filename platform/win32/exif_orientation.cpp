/*
 * Walks a JPEG's segments after its start marker until an EXIF block yields an orientation.
 * ExifOrientation finds the block and hands what follows its six-byte signature to Tiff, which
 * settles the byte order first, since later reads depend on it, and then scans the first
 * directory's entries. Both check lengths before reading, and damage, absence and an out-of-range
 * value alike give 0.
 */
#include "platform/win32/exif_orientation.h"

#include <cstdint>

namespace somorea::platform::win32 {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

std::uint32_t Byte(std::string_view data, std::size_t at) {
  return static_cast<unsigned char>(data[at]);
}

// The TIFF structure inside the EXIF block, in its own byte order.
class Tiff {
 public:
  explicit Tiff(std::string_view data) : data_(data) {}

  int orientation() const {
    if (data_.size() < 8) return 0;
    if (data_.substr(0, 2) == "II") {
      little_ = true;
    } else if (data_.substr(0, 2) != "MM") {
      return 0;
    }
    if (u16(2) != 42) return 0;
    // Kept in 64 bits so that the sums below cannot wrap: 0xFFFFFFFF + 2 stays beyond the size and
    // is refused.
    const std::uint64_t ifd = u32(4);
    if (ifd + 2 > data_.size()) return 0;
    const std::uint32_t entries = u16(ifd);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint64_t entry = ifd + 2 + 12 * i;
      if (entry + 12 > data_.size()) return 0;
      if (u16(entry) != kOrientationTag) continue;
      if (u16(entry + 2) != kShortType || u32(entry + 4) < 1) return 0;
      // A 16-bit value fills the first two bytes of the value field in either byte order, hence
      // u16 here.
      const std::uint32_t value = u16(entry + 8);
      return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
    }
    return 0;
  }

 private:
  std::uint32_t u16(std::uint64_t at) const {
    const std::uint32_t a = Byte(data_, at), b = Byte(data_, at + 1);
    return little_ ? a | b << 8 : a << 8 | b;
  }
  std::uint32_t u32(std::uint64_t at) const {
    const std::uint32_t a = u16(at), b = u16(at + 2);
    return little_ ? a | b << 16 : a << 16 | b;
  }

  std::string_view data_;
  mutable bool little_ = false;
};

}  // namespace

int ExifOrientation(std::string_view jpeg) {
  if (jpeg.size() < 4 || Byte(jpeg, 0) != 0xFF || Byte(jpeg, 1) != 0xD8) return 0;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (Byte(jpeg, at) != 0xFF) return 0;
    const std::uint32_t marker = Byte(jpeg, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    // The picture data or its end: the EXIF block would have come before.
    if (marker == 0xDA || marker == 0xD9) return 0;
    // The length counts its own two bytes but not the marker's: 00 10 is 16, so the body has 14
    // bytes and the next marker is 18 bytes on.
    const std::size_t length = Byte(jpeg, at + 2) << 8 | Byte(jpeg, at + 3);
    if (length < 2 || at + 2 + length > jpeg.size()) return 0;
    const std::string_view body = jpeg.substr(at + 4, length - 2);
    if (marker == 0xE1 && body.size() >= 6 &&
        body.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
      if (const int orientation = Tiff(body.substr(6)).orientation()) return orientation;
    }
    at += 2 + length;
  }
  return 0;
}

}  // namespace somorea::platform::win32
