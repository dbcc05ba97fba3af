/*
 * Builds small JPEG beginnings in memory and checks the orientation that ExifOrientation reads
 * from them. Entry makes one directory entry and Jpeg wraps the entries in the surrounding
 * segments; both must get the same `big`, or the entries contradict the byte order mark. Input
 * without a usable orientation must give 1.
 */
#include "platform/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>

namespace somorea::platform {
namespace {

std::string Big16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xff)}; }
std::string Little16(unsigned v) {
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

// A JPEG beginning: SOI, an APP0 block, the EXIF block with one directory of `entries`, and the
// start of the picture data.
std::string Jpeg(bool big, const std::string& entries, unsigned count) {
  const auto u16 = big ? Big16 : Little16;
  // The two halves swap places as well as the bytes within them: 8 becomes 00 00 00 08 or 08 00 00
  // 00.
  const auto u32 = [&](unsigned v) {
    return big ? u16(v >> 16) + u16(v & 0xffff) : u16(v & 0xffff) + u16(v >> 16);
  };
  const std::string tiff =
      std::string(big ? "MM" : "II") + u16(42) + u32(8) + u16(count) + entries + u32(0);
  // The explicit length keeps the two NULs, which a plain literal conversion would drop.
  const std::string exif = std::string("Exif\0\0", 6) + tiff;
  const std::string app0 = "\xff\xe0" + Big16(16) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
  // Segment lengths are big-endian whatever `big` says, and count their own two bytes: one entry
  // makes 32 bytes of EXIF, so 34.
  return "\xff\xd8" + app0 + "\xff\xe1" + Big16(static_cast<unsigned>(exif.size() + 2)) + exif +
         "\xff\xda" + Big16(8) + "data";
}

std::string Entry(bool big, unsigned tag, unsigned type, unsigned value) {
  const auto u16 = big ? Big16 : Little16;
  const std::string count = big ? u16(0) + u16(1) : u16(1) + u16(0);
  return u16(tag) + u16(type) + count + u16(value) + u16(0);
}

TEST(ExifOrientation, ReadsTheTagInEitherByteOrder) {
  for (const bool big : {true, false}) {
    for (unsigned value = 1; value <= 8; ++value) {
      const std::string head =
          Jpeg(big, Entry(big, 0x010f, 2, 0) + Entry(big, 0x0112, 3, value), 2);
      EXPECT_EQ(ExifOrientation(head), static_cast<int>(value)) << big << value;
    }
  }
}

TEST(ExifOrientation, AnythingElseIsAsStored) {
  const std::string good = Jpeg(true, Entry(true, 0x0112, 3, 6), 1);
  // Proves the base picture reads as 6, so each 1 below comes from the one thing changed.
  ASSERT_EQ(ExifOrientation(good), 6);
  EXPECT_EQ(ExifOrientation(Jpeg(true, Entry(true, 0x0112, 3, 9), 1)), 1);  // no such value
  EXPECT_EQ(ExifOrientation(Jpeg(true, Entry(true, 0x0112, 4, 6), 1)), 1);  // not a short
  EXPECT_EQ(ExifOrientation(Jpeg(true, Entry(true, 0x0110, 3, 6), 1)), 1);  // another tag
  EXPECT_EQ(ExifOrientation("BM not a jpeg"), 1);
  EXPECT_EQ(ExifOrientation(""), 1);
  // Cut anywhere, it never reads past the end.
  for (std::size_t size = 0; size < good.size(); ++size) {
    const int orientation = ExifOrientation(good.substr(0, size));
    EXPECT_TRUE(orientation == 1 || orientation == 6) << size;
  }
}

}  // namespace
}  // namespace somorea::platform
