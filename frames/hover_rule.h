// Whether the pointer lies strictly inside a frame, compared in single precision as twips.
#pragma once

#include "platform/types.h"

namespace somorea::frames {

struct FrameRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

// The pointer (screen pixels) is converted to twips by the layer's one rule, which rounds each
// product to single precision once.
inline bool PointerInside(platform::Point pointer, float twipsPerPixelX, float twipsPerPixelY,
                          const FrameRect& frame) {
  const float px = platform::PixelsToTwips(pointer.x, twipsPerPixelX);
  const float py = platform::PixelsToTwips(pointer.y, twipsPerPixelY);
  const float right = frame.left + frame.width;
  const float bottom = frame.top + frame.height;
  return px > frame.left && px < right && py > frame.top && py < bottom;
}

}  // namespace somorea::frames
