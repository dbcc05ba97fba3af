// Whether the X server lays a visual's pixels out as QImage::Format_RGB32 does in memory, so that
// a picture's rows go to it as they are.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace somorea::platform::qt::x11 {

// True when pixels of this depth and visual take 32 bits, red, green and blue in the low three
// bytes, in the host's byte order (a TrueColor visual of depth 24 or 32).
bool IsRgb32(xcb_connection_t* c, std::uint8_t depth, xcb_visualid_t visual);

}  // namespace somorea::platform::qt::x11
