// What a photo frame's X11 window needs beyond Qt's: a vanish that never leaves the window
// manager's hands, and the properties that keep the frame on every workspace, out of the focus
// and out of every list of windows. Does nothing off X11.
//
// A frame vanishes by being shaped away, not unmapped: its bounding and input shapes become
// empty, so nothing of it is drawn and every press, key and wheel notch goes to what lies
// beneath, while the window stays mapped. Unmapped, each return would be a new window to the
// window manager, which places, tiles, focuses and animates it again as it likes (icewm put a
// dragged frame back where it first placed it, tilers re-laid the screen, compositors played
// their open and close effects). Moving the window off the screen was the other choice, but
// tilers and several managers clamp a window to its monitor, and a configure is again the
// manager's to grant; a shape change is the X server's alone.
#pragma once

#include <cstdint>

namespace somorea::platform::qt::x11 {

// Whether the X server offers the Shape extension, asked once.
bool ShapeAvailable();

// Empties (true) or restores (false) the window's bounding and input shapes; false when the X
// server cannot shape windows.
bool SetVanished(std::uintptr_t window, bool vanished);

// On a frame's window before its first map: on every workspace (_NET_WM_DESKTOP all), never
// given the focus (no WM_TAKE_FOCUS, so the window manager treats it as taking no input), and no
// sync request with the window manager (the frame paints nothing itself, so it never answers
// one, and KWin would wait a second before it shows the frame).
void SetFrameProperties(std::uintptr_t window);

// On a mapped frame: asks the window manager to show it on every workspace, for managers that
// read _NET_WM_DESKTOP only as a request.
void RequestAllDesktops(std::uintptr_t window);

}  // namespace somorea::platform::qt::x11
