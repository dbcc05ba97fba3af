// The sizes a photo hangs at: the fit to the size fields and the screen, the wheel's steps, and
// the stored sizes (outer size of the measuring box: the frame's plus two pixels, in twips).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/picture_size.h"

namespace somorea {

using platform::PixelSize;

// The largest frame side whose stored size, with its two border pixels, fits a signed 16-bit
// field: 2182 pixels at 15 twips per pixel, 2728 at 12.
int LargestSide(float twipsPerPixel);

// The size at which a picture hangs: its own, or scaled down in its own aspect to the largest
// size that fits both the size fields and the screen's work area (an empty area: the size
// fields only).
PixelSize HangingSize(PixelSize picture, float twipsPerPixelX, float twipsPerPixelY,
                      PixelSize available);

// The smallest size the wheel gives a frame: 32 pixels on its short side, in the picture's
// aspect; the hanging size when that is smaller still.
PixelSize SmallestSize(PixelSize picture, PixelSize hanging);

// A frame's size after the wheel turned by `turn` 120ths of a notch: about 10 % larger or
// smaller a notch, in the picture's aspect, never beyond the hanging or the smallest size.
PixelSize WheelSize(PixelSize frame, PixelSize picture, PixelSize hanging, int turn);

// Whether a frame size is one the wheel can give the picture: its aspect to within the
// rounding of a pixel, from the smallest to the hanging size.
bool IsWheelSize(PixelSize frame, PixelSize picture, PixelSize hanging);

// The stored size of a frame side: (pixels + 2) × twips per pixel, ties to even; nothing when
// it does not fit the 16-bit field.
std::optional<std::int16_t> StoredSide(int pixels, float twipsPerPixel);
// The frame side that a stored size gives: the stored size less the two border pixels.
int FrameSide(double stored, float twipsPerPixel);

}  // namespace somorea
