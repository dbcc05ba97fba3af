// A picture's pixel size as its file's header states it, read before any decoder sees the file:
// a decoder asked for a picture whose header claims billions of pixels may try to allocate them.
#pragma once

#include <optional>
#include <string_view>

#include "platform/picture_size.h"

namespace somorea::platform {

// The width and height that a BMP, JPEG, GIF or PNG file's beginning states (the JPEG's frame
// header, wherever its marker segments put it within the bytes given); nothing when the bytes
// are none of these or end before the size. Sizes above INT32_MAX are given as INT32_MAX.
std::optional<PixelSize> PictureHeaderSize(std::string_view head);

}  // namespace somorea::platform
