// The sizes a photo hangs at: the fit to the size fields and the screen, the wheel's steps, and
// the stored sizes (outer size of the measuring box: the frame's plus two pixels, in twips).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/slot_table.h"
#include "platform/picture_size.h"

namespace somorea {

using platform::PixelSize;

// The largest frame side whose stored size, with its two border pixels, fits a signed 16-bit
// field: 2182 pixels at 15 twips per pixel, 2728 at 12.
int LargestSide(float twipsPerPixel);

// The box a picture hangs within: the size fields' largest sides, and the screen's work area
// unless that is empty.
PixelSize HangingBox(float twipsPerPixelX, float twipsPerPixelY, PixelSize available);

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

// The stored sizes are twips of the dpi they were written at, which photo.ini does not hold.
// A note kept beside it (in the user's somorea.conf) says what a slot's sizes stand for: the
// photo's fitted size, or the size in pixels the user gave it with the wheel. It holds for the
// very sizes it was written with and for nothing else.
struct SizeNote {
  std::int16_t photoWidth = 0;
  std::int16_t photoHeight = 0;
  PixelSize wheel;  // empty: the photo's fitted (hanging) size, whatever the screen
  bool operator==(const SizeNote&) const = default;
};
using SizeNotes = std::array<std::optional<SizeNote>, kSlotCount>;

// The note of a slot whose sizes now stand for `size`.
SizeNote NoteOf(std::int16_t photoWidth, std::int16_t photoHeight, PixelSize size,
                PixelSize hanging);

// Notes as text, one a slot in slot order, ";" between them: "W H" for a fitted size, "W H w h"
// for a wheel size, nothing for a slot without a note. A note that does not read whole is none.
std::string WriteSizeNotes(const SizeNotes& notes);
SizeNotes ReadSizeNotes(std::string_view text);

// What a slot's stored sizes stand for on this screen, in pixels: its note's size when the note
// was written with these sizes (a wheel size no larger than the hanging size); else the sizes
// at this dpi when they come back to the same numbers here and are no larger than the hanging
// size; else the hanging size when they are exactly that size stored at some other dpi; else
// the sizes at this dpi made larger by hand; else nothing (they cannot be told).
std::optional<PixelSize> StoredFrameSize(std::int16_t photoWidth, std::int16_t photoHeight,
                                         const std::optional<SizeNote>& note, PixelSize hanging,
                                         float twipsPerPixelX, float twipsPerPixelY);

// The size a frame keeps for its picture when hung or measured: the stored size where the wheel
// could have given it, else the picture's hanging size.
PixelSize KeptSize(const std::optional<PixelSize>& stored, PixelSize picture, PixelSize hanging);

// The size a restored frame takes: the stored size, also one made by hand, unless it is empty
// or cannot be told; then the hanging size.
PixelSize RestoredSize(const std::optional<PixelSize>& stored, PixelSize hanging);

}  // namespace somorea
