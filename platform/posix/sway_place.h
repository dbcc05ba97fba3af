// A frame's place under sway's XWayland. sway centres a floating X window at its map and at
// each configure request the window sends, so a frame could stand nowhere but in the middle of
// the screen, and shows it on one workspace; its own command socket ($SWAYSOCK) places a
// window exactly and makes it sticky. Does nothing, and
// says so, where no sway runs.
#pragma once

#include <cstdint>

namespace somorea::platform::qt::sway {

// Whether sway's command socket is there ($SWAYSOCK names a socket that answers).
bool Available();

// Asks sway to put the mapped X window's top-left corner at (x, y) on the screen. False where
// no sway runs or it refused (a window it does not manage, not yet mapped).
bool Place(std::uintptr_t window, int x, int y);

// Asks sway to show the mapped X window on every workspace (sticky; sway reads no
// _NET_WM_DESKTOP). False as for Place.
bool Stick(std::uintptr_t window);

}  // namespace somorea::platform::qt::sway
