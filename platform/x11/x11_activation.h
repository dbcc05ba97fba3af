// Bringing a window that is already shown to the front for a start the user just made: the
// window manager's activation request with the time of that start. A window manager that keeps
// the focus from programs the user is not working with then sees that the user asked for it.
#pragma once

#include <cstdint>

namespace somorea::platform::qt::x11 {

// The X server's time now, as a property change on a window made for the purpose tells it, on
// a connection of its own (Qt's connection hands its events to Qt alone); 0 when it cannot be
// had.
std::uint32_t ServerTime();

// Asks the window manager to raise and focus the mapped top-level window on account of a user
// action at the given X server time. False when the window manager takes no such request (or
// off X11): the caller then raises the window itself.
bool RequestActivation(std::uintptr_t window, std::uint32_t time, std::uintptr_t active);

}  // namespace somorea::platform::qt::x11
