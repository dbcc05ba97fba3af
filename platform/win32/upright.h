// Turning decoded pixels upright by a photo's EXIF orientation (1 to 8). Pure: no Win32 header.
#pragma once

#include <cstdint>
#include <vector>

namespace somorea::platform::win32 {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rows;  // top row first, width values a row
};

// The picture as it is to be seen: mirrored and turned as the orientation says; 5 to 8 swap
// the width and the height. Any other value gives the pixels as stored.
Pixels Upright(const Pixels& stored, int orientation);

}  // namespace somorea::platform::win32
