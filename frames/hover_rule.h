// Whether the pointer lies strictly inside a frame, compared on the frame's own pixels.
#pragma once

#include "platform/types.h"

namespace somorea::frames {

// A frame's rectangle in whole screen pixels: the window's own, as the screen shows it.
struct FrameRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The frame's pixels from its geometry in twips, by the layer's one conversion; a window placed
// in pixels gives back exactly those pixels at every dpi.
inline FrameRect PixelRect(platform::Twips left, platform::Twips top, platform::Twips width,
                           platform::Twips height, float twipsPerPixelX, float twipsPerPixelY) {
  return {platform::TwipsToPixels(left, twipsPerPixelX),
          platform::TwipsToPixels(top, twipsPerPixelY),
          platform::TwipsToPixels(width, twipsPerPixelX),
          platform::TwipsToPixels(height, twipsPerPixelY)};
}

// Inside means past the frame's leftmost column and top row and not beyond its last ones: the
// pointer on the leftmost column or top row leaves the frame shown, on the rightmost column or
// bottom row it hides it. Compared in whole pixels, so no dpi's twips can move an edge by one.
inline bool PointerInside(platform::Point pointer, const FrameRect& frame) {
  const long long right = static_cast<long long>(frame.left) + frame.width;
  const long long bottom = static_cast<long long>(frame.top) + frame.height;
  return pointer.x > frame.left && pointer.x < right && pointer.y > frame.top && pointer.y < bottom;
}

}  // namespace somorea::frames
