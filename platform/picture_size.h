// Sizes of pictures in whole pixels, and fitting one into a box in its own aspect.
#pragma once

#include <algorithm>
#include <cmath>

namespace somorea::platform {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool within(PixelSize box) const { return width <= box.width && height <= box.height; }
  friend bool operator==(PixelSize, PixelSize) = default;
};

// The largest size in the picture's own aspect that fits the box, never below one pixel; the
// picture's own size when it fits already. Of the two sizes that fill the box's width or its
// height, the larger that fits is taken, so that fitting a size this gave into itself gives it
// back unchanged: a frame sized by the rule shows its picture without any resampling.
inline PixelSize FitInside(PixelSize picture, PixelSize box) {
  if (picture.empty() || box.empty() || picture.within(box)) return picture;
  const double w = picture.width;
  const double h = picture.height;
  const PixelSize byWidth{box.width, std::max(1, static_cast<int>(std::lround(h * box.width / w)))};
  const PixelSize byHeight{std::max(1, static_cast<int>(std::lround(w * box.height / h))),
                           box.height};
  const bool widthFits = byWidth.within(box);
  const bool heightFits = byHeight.within(box);
  if (widthFits && heightFits) {
    return static_cast<long long>(byWidth.width) * byWidth.height >=
                   static_cast<long long>(byHeight.width) * byHeight.height
               ? byWidth
               : byHeight;
  }
  if (widthFits) return byWidth;
  if (heightFits) return byHeight;
  // Only for a picture so thin that one pixel across overflows the box.
  return {std::min(byWidth.width, box.width), std::min(byHeight.height, box.height)};
}

}  // namespace somorea::platform
