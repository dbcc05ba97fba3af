/*
 * Finds the orientation value, 1 to 8, in a JPEG's bytes. ExifOrientation walks the segments to
 * the Exif one and passes its body to OrientationInTiff, which searches the first directory. Both
 * read through Reader, big-endian for the JPEG and in the block's declared order for the TIFF
 * part. Missing or malformed data gives 1, upright.
 */
#include "platform/exif_orientation.h"

#include <cstdint>

namespace somorea::platform {

namespace {

class Reader {
 public:
  Reader(std::string_view bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}
  // Subtracts instead of adding, so a huge count cannot wrap round. u16 and u32 check nothing
  // themselves: callers test the range first.
  bool has(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  unsigned u16(std::size_t at) const {
    const auto a = static_cast<unsigned char>(bytes_[at]);
    const auto b = static_cast<unsigned char>(bytes_[at + 1]);
    return big_ ? (a << 8 | b) : (b << 8 | a);
  }
  std::uint32_t u32(std::size_t at) const {
    const std::uint32_t hi = u16(at);
    const std::uint32_t lo = u16(at + 2);
    return big_ ? (hi << 16 | lo) : (lo << 16 | hi);
  }

 private:
  std::string_view bytes_;
  bool big_;
};

// The tag in a TIFF block (the EXIF block's body): its first directory, entry 0x0112.
int OrientationInTiff(std::string_view tiff) {
  if (tiff.size() < 8) return 1;
  const bool big = tiff.substr(0, 2) == "MM";
  if (!big && tiff.substr(0, 2) != "II") return 1;
  const Reader r(tiff, big);
  if (r.u16(2) != 42) return 1;
  const std::size_t directory = r.u32(4);
  if (!r.has(directory, 2)) return 1;
  const unsigned entries = r.u16(directory);
  for (unsigned i = 0; i < entries; ++i) {
    // Twelve-byte entries follow a two-byte count: in a directory at 8, entry 1 starts at 22.
    const std::size_t entry = directory + 2 + std::size_t{i} * 12;
    if (!r.has(entry, 12)) return 1;
    constexpr unsigned kOrientation = 0x0112;
    constexpr unsigned kShort = 3;
    if (r.u16(entry) != kOrientation) continue;
    if (r.u16(entry + 2) != kShort || r.u32(entry + 4) < 1) return 1;
    // A short sits in the first two bytes of the four-byte value field, in either byte order.
    const unsigned value = r.u16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace

int ExifOrientation(std::string_view jpeg) {
  if (jpeg.size() < 4 || jpeg.substr(0, 2) != "\xff\xd8") return 1;
  const Reader r(jpeg, true);
  std::size_t at = 2;
  // Segments up to the first picture data: each a marker, a 16-bit length and its body.
  while (r.has(at, 4) && static_cast<unsigned char>(jpeg[at]) == 0xff) {
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xda || marker == 0xd9) return 1;
    const std::size_t length = r.u16(at + 2);
    if (length < 2 || !r.has(at + 2, length)) return 1;
    const std::string_view body = jpeg.substr(at + 4, length - 2);
    if (marker == 0xe1 && body.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
      return OrientationInTiff(body.substr(6));
    }
    // The length counts its own two bytes but not the marker's: 16 means 14 bytes of body and the
    // next marker 18 further on.
    at += 2 + length;
  }
  return 1;
}

}  // namespace somorea::platform
