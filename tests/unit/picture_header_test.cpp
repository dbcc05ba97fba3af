/*
 * Feeds hand-built picture headers to PictureHeaderSize and compares the size it returns. Small
 * builders put numbers into bytes in either order, and Bmp, Segment and Frame use them to form BMP
 * and JPEG data. One table pairs the bytes with the expected size, or with nullopt where none can
 * be told, and a single loop runs through it.
 */
#include "platform/picture_header.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace somorea::platform {
namespace {

std::string Little(unsigned v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
std::string Big(unsigned v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// The 12-byte info header stores width and height in 2 bytes each, the longer ones in 4. The size
// of the info header is at offset 14 and the width starts at 18, so a cut at 20 bytes ends inside
// the width.
std::string Bmp(unsigned infoSize, unsigned width, unsigned height) {
  const int field = infoSize == 12 ? 2 : 4;
  return "BM" + Little(0, 4) + Little(0, 4) + Little(54, 4) + Little(infoSize, 4) +
         Little(width, field) + Little(height, field) + Little(1, 2) + Little(24, 2) +
         std::string(24, '\0');
}

// The big-endian length counts its own two bytes but not the marker: a body of 65533 bytes, as in
// kApp1, gives 65535, the highest value that fits.
std::string Segment(unsigned marker, const std::string& body) {
  return "\xFF" + std::string(1, static_cast<char>(marker)) +
         Big(static_cast<unsigned>(body.size() + 2), 2) + body;
}

// Height comes before width in a JPEG frame, the reverse of the arguments.
std::string Frame(unsigned marker, unsigned width, unsigned height) {
  return Segment(marker, "\x08" + Big(height, 2) + Big(width, 2) + "\x03" + std::string(9, '\1'));
}

const std::string kSoi = "\xFF\xD8";
// An EXIF block as large as a block can be, as phones write with a thumbnail.
const std::string kApp1 = Segment(0xE1, "Exif" + std::string(65529, '\0'));
const std::string kDht = Segment(0xC4, std::string(28, '\0'));

struct Case {
  const char* what;
  std::string head;
  std::optional<PixelSize> size;
};

TEST(PictureHeader, TheSizeIsReadFromEachFormatsHeader) {
  // Sizes beyond int are expected to be clamped: the PNG width 0xFFFFFFFF becomes INT_MAX, and so
  // does the BMP height INT32_MIN, whose positive value would be 2^31.
  const std::vector<Case> cases = {
      {"BMP", Bmp(40, 4000, 3000), PixelSize{4000, 3000}},
      {"BMP stored top row first", Bmp(40, 640, static_cast<unsigned>(-480)), PixelSize{640, 480}},
      {"BMP 2^30 rows", Bmp(40, 16, 1u << 30), PixelSize{16, 1 << 30}},
      {"BMP of the old header", Bmp(12, 320, 200), PixelSize{320, 200}},
      {"BMP V5 header", Bmp(124, 7, 9), PixelSize{7, 9}},
      {"BMP height INT32_MIN", Bmp(40, 1, 0x80000000u), PixelSize{1, INT_MAX}},
      {"JPEG after APP0, EXIF and tables",
       kSoi + Segment(0xE0, "JFIF") + kApp1 + kDht + Frame(0xC0, 65500, 65500) + "\xFF\xDA",
       PixelSize{65500, 65500}},
      {"progressive JPEG", kSoi + Frame(0xC2, 1920, 1080), PixelSize{1920, 1080}},
      {"JPEG with fill bytes", kSoi + "\xFF\xFF" + Frame(0xC1, 2, 3), PixelSize{2, 3}},
      {"GIF", "GIF89a" + Little(64, 2) + Little(48, 2) + "\x80\0\0", PixelSize{64, 48}},
      {"PNG",
       std::string("\x89PNG\r\n\x1a\n") + Big(13, 4) + "IHDR" + Big(0xFFFFFFFF, 4) + Big(5, 4),
       PixelSize{INT_MAX, 5}},
      // Nothing known: the decoder then says what it is.
      {"JPEG ending before its frame", kSoi + kApp1.substr(0, 1000), std::nullopt},
      {"JPEG data before any frame", kSoi + Segment(0xDA, "x") + Frame(0xC0, 9, 9), std::nullopt},
      {"JPEG with a broken segment", kSoi + "\xFF\xE1\x00\x01" + Frame(0xC0, 9, 9), std::nullopt},
      {"BMP cut short", Bmp(40, 9, 9).substr(0, 20), std::nullopt},
      {"text", "hello, world, not a picture", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto size = PictureHeaderSize(c.head);
    EXPECT_EQ(size.has_value(), c.size.has_value()) << c.what;
    // A mismatch in presence has been reported above; reading an empty optional here would be
    // undefined.
    if (size && c.size) {
      EXPECT_EQ(size->width, c.size->width) << c.what;
      EXPECT_EQ(size->height, c.size->height) << c.what;
    }
  }
}

}  // namespace
}  // namespace somorea::platform
