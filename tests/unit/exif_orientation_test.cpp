#include "platform/win32/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using somorea::platform::win32::ExifOrientation;

std::string Be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A TIFF block with one IFD entry, in either byte order.
std::string Tiff(bool little, unsigned tag, unsigned type, unsigned value) {
  auto u16 = little ? Le16 : Be16;
  auto u32 = [&](unsigned v) {
    return little ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF);
  };
  return std::string(little ? "II" : "MM") + u16(42) + u32(8) + u16(1) + u16(tag) + u16(type) +
         u32(1) + u16(value) + u16(0) + u32(0);
}

std::string Segment(unsigned marker, const std::string& body) {
  return std::string{'\xFF', static_cast<char>(marker)} +
         Be16(static_cast<unsigned>(body.size() + 2)) + body;
}

std::string Jpeg(const std::string& segments) {
  return std::string("\xFF\xD8", 2) + segments + std::string("\xFF\xDA", 2) + Be16(2);
}

std::string Exif(const std::string& tiff) {
  return Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

TEST(ExifOrientation, ReadsTheTagInEitherByteOrderAfterOtherSegments) {
  for (unsigned value = 1; value <= 8; ++value) {
    EXPECT_EQ(ExifOrientation(Jpeg(Exif(Tiff(false, 0x0112, 3, value)))), static_cast<int>(value));
    EXPECT_EQ(ExifOrientation(Jpeg(Segment(0xE0, "JFIF") + Exif(Tiff(true, 0x0112, 3, value)))),
              static_cast<int>(value));
  }
}

TEST(ExifOrientation, NothingWithoutAValidTag) {
  const std::string good = Jpeg(Exif(Tiff(false, 0x0112, 3, 6)));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no JPEG", "GIF89a"},
      {"no EXIF block", Jpeg(Segment(0xE0, "JFIF"))},
      {"another tag", Jpeg(Exif(Tiff(false, 0x0110, 3, 6)))},
      {"a tag of the wrong type", Jpeg(Exif(Tiff(false, 0x0112, 4, 6)))},
      {"a value out of range", Jpeg(Exif(Tiff(false, 0x0112, 3, 9)))},
      {"an EXIF block after the picture data",
       std::string("\xFF\xD8\xFF\xDA", 4) + Be16(2) + Exif(Tiff(false, 0x0112, 3, 6))},
      {"a segment longer than the file", good.substr(0, 10)},
      {"an IFD past the block", Jpeg(Exif("MM" + Be16(42) + Be16(0) + Be16(0x7FFF)))},
      {"an empty file", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExifOrientation(c.bytes), 0) << c.what;
  // Cut anywhere before its tag ends, the file gives nothing and reads nothing past its end.
  for (std::size_t n = 0; n < good.size() - 4; ++n) {
    EXPECT_EQ(ExifOrientation(good.substr(0, n)), 0) << n;
  }
}

}  // namespace
