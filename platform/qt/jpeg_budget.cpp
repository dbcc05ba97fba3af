/*
 * Reads a JPEG's markers to estimate what decoding it would hold in memory, then hands its bytes
 * to a decoder under a time limit. The constructor reads the file into memory and ReadJpegShape
 * walks its segments once. A caller asks fits() first and decodes from the device only then. While
 * the decoder reads, readData() looks at the cancel flag and the deadline before each piece and
 * records which of the two ended the reading.
 */
#include "platform/qt/jpeg_budget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace somorea::platform::qt {

namespace {

int Byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
int Word(std::string_view b, std::size_t i) { return Byte(b, i) << 8 | Byte(b, i + 1); }

bool IsFrameHeader(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}
bool IsProgressive(int marker) {
  return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// The picture's coefficients as libjpeg keeps them: per component, its blocks of 64 two-byte
// coefficients, padded to whole units of its sampling.
double CoefficientBytes(std::string_view frame, int width, int height) {
  const int count = Byte(frame, 5);
  // Six fixed bytes come first, then three for each component, whose second byte holds the
  // sampling factors: across in the high half, down in the low.
  if (frame.size() < static_cast<std::size_t>(6 + 3 * count) || count == 0) return 0;
  int hMax = 1;
  int vMax = 1;
  for (int c = 0; c < count; ++c) {
    hMax = std::max(hMax, Byte(frame, 7 + 3 * c) >> 4);
    vMax = std::max(vMax, Byte(frame, 7 + 3 * c) & 15);
  }
  double bytes = 0;
  for (int c = 0; c < count; ++c) {
    // At least 1, because a damaged header may give 0 and both factors are divisors below.
    const int h = std::max(1, Byte(frame, 7 + 3 * c) >> 4);
    const int v = std::max(1, Byte(frame, 7 + 3 * c) & 15);
    const double across = std::ceil(std::ceil(static_cast<double>(width) * h / hMax) / 8);
    const double down = std::ceil(std::ceil(static_cast<double>(height) * v / vMax) / 8);
    // For 1000 x 600 with 2x2 luma, 125 x 75 blocks are padded to 126 x 76, which is 1,225,728
    // bytes; each 1x1 chroma component adds 63 x 38 blocks, or 306,432.
    bytes += std::ceil(across / h) * h * std::ceil(down / v) * v * 64 * 2;
  }
  return bytes;
}

}  // namespace

JpegShape ReadJpegShape(std::string_view b) {
  JpegShape shape;
  std::size_t i = 2;  // after the start of image
  while (i + 4 <= b.size()) {
    if (Byte(b, i) != 0xFF) return shape;  // not a marker: damaged
    const int marker = Byte(b, i + 1);
    if (marker == 0xFF) {  // fill
      ++i;
      continue;
    }
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      i += 2;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(Word(b, i + 2));
    // The length counts its own two bytes, so less than 2 is damage.
    if (length < 2 || i + 2 + length > b.size()) break;
    const std::string_view segment = b.substr(i + 4, length - 2);
    i += 2 + length;
    if (IsFrameHeader(marker) && !shape.found && segment.size() >= 6) {
      shape.found = true;
      shape.height = Word(segment, 1);
      shape.width = Word(segment, 3);
      shape.wholeInMemory = IsProgressive(marker);
      shape.coefficientBytes = CoefficientBytes(segment, shape.width, shape.height);
    }
    if (marker != 0xDA) continue;
    // A scan: its coded data runs to the next marker.
    ++shape.scans;
    while (i + 1 < b.size()) {
      if (Byte(b, i) == 0xFF) {
        const int next = Byte(b, i + 1);
        // FF 00 is a data byte, FF FF is fill and D0 to D7 are restarts; any other marker ends the
        // scan, and i stays on it for the outer loop.
        if (next != 0 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
      }
      ++i;
    }
  }
  if (shape.scans > 1) shape.wholeInMemory = true;
  return shape;
}

namespace {

// No photo's file is this large; reading one larger is not tried.
constexpr qint64 kMaxFileBytes = qint64{256} << 20;
constexpr qint64 kPiece = 512;

}  // namespace

BudgetedJpeg::BudgetedJpeg(QIODevice& file, const DecodeBudget& budget) : budget_(budget) {
  // The one byte over the bound shows that the file is larger.
  bytes_ = file.read(kMaxFileBytes + 1);
  whole_ = bytes_.size() <= kMaxFileBytes;
  shape_ =
      ReadJpegShape(std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size())));
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool BudgetedJpeg::fits(double limit) const {
  if (!whole_ || shape_.scans > kMaxJpegScans) return false;
  // A single sequential scan passes whatever its coefficients would take.
  return limit <= 0 || !shape_.wholeInMemory || shape_.coefficientBytes <= limit;
}

qint64 BudgetedJpeg::readData(char* data, qint64 maxSize) {
  if (budget_.cancel && budget_.cancel->load(std::memory_order_relaxed)) {
    cancelled_ = true;
    return -1;
  }
  if (std::chrono::steady_clock::now() > budget_.deadline) {
    timedOut_ = true;
    return -1;
  }
  // QIODevice moves pos() on after the read, so it is only read here.
  const qint64 n = std::min({maxSize, kPiece, bytes_.size() - pos()});
  if (n <= 0) return 0;
  std::memcpy(data, bytes_.constData() + pos(), static_cast<std::size_t>(n));
  return n;
}

}  // namespace somorea::platform::qt
