#include "app/photo_size.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/numbers.h"

namespace somorea {

namespace {

constexpr int kSmallestShortSide = 32;
constexpr double kNotchFactor = 1.1;
constexpr double kNotch = 120;

}  // namespace

int LargestSide(float twipsPerPixel) {
  return static_cast<int>(32767.0 / static_cast<double>(twipsPerPixel)) - 2;
}

PixelSize HangingSize(PixelSize picture, float twipsPerPixelX, float twipsPerPixelY,
                      PixelSize available) {
  PixelSize box{LargestSide(twipsPerPixelX), LargestSide(twipsPerPixelY)};
  if (!available.empty()) {
    box.width = std::min(box.width, available.width);
    box.height = std::min(box.height, available.height);
  }
  return platform::FitInside(picture, box);
}

PixelSize SmallestSize(PixelSize picture, PixelSize hanging) {
  if (picture.empty()) return picture;
  if (std::min(hanging.width, hanging.height) <= kSmallestShortSide) return hanging;
  const double w = picture.width;
  const double h = picture.height;
  if (picture.width <= picture.height) {
    return {kSmallestShortSide, static_cast<int>(std::lround(kSmallestShortSide * h / w))};
  }
  return {static_cast<int>(std::lround(kSmallestShortSide * w / h)), kSmallestShortSide};
}

PixelSize WheelSize(PixelSize frame, PixelSize picture, PixelSize hanging, int turn) {
  if (picture.empty() || frame.empty()) return frame;
  // The scale the frame shows its picture at now, with its whole picture in view.
  const double scale = std::min(static_cast<double>(frame.width) / picture.width,
                                static_cast<double>(frame.height) / picture.height);
  const double wanted = scale * std::pow(kNotchFactor, turn / kNotch);
  const PixelSize next{static_cast<int>(std::lround(picture.width * wanted)),
                       static_cast<int>(std::lround(picture.height * wanted))};
  const PixelSize smallest = SmallestSize(picture, hanging);
  if (next.width >= hanging.width || next.height >= hanging.height) return hanging;
  if (next.width <= smallest.width || next.height <= smallest.height) return smallest;
  return next;
}

bool IsWheelSize(PixelSize frame, PixelSize picture, PixelSize hanging) {
  if (picture.empty() || frame.empty()) return false;
  if (!frame.within(hanging) || !SmallestSize(picture, hanging).within(frame)) return false;
  // Each side is rounded to a whole pixel, so the cross products differ by at most half a
  // pixel of each side of the picture.
  const long long skew = static_cast<long long>(frame.width) * picture.height -
                         static_cast<long long>(frame.height) * picture.width;
  return 2 * std::llabs(skew) <= static_cast<long long>(picture.width) + picture.height;
}

std::optional<std::int16_t> StoredSide(int pixels, float twipsPerPixel) {
  return ToInteger16(static_cast<float>((pixels + 2) * static_cast<double>(twipsPerPixel)));
}

int FrameSide(double stored, float twipsPerPixel) {
  return static_cast<int>(std::lround(stored / static_cast<double>(twipsPerPixel))) - 2;
}

}  // namespace somorea
