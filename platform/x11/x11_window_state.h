// The window manager's states of a top-level X11 window (_NET_WM_STATE): skip the taskbar and
// pager, stay above. Changing them this way keeps the same X window, where toggling Qt's window
// flags would re-create it. Does nothing off X11.
#pragma once

#include <cstdint>

namespace somorea::platform::qt::x11 {

bool Available();

// Before a window is mapped: the states it is to be mapped with (the window manager drops
// _NET_WM_STATE when a window is withdrawn). Skipping the taskbar also skips the pager and
// Plasma's window switcher; allDesktops makes the window sticky.
void SetInitialStates(std::uintptr_t window, bool skipTaskbar, bool allDesktops);

// Makes a top-level window a window of its own for the window manager: no WM_TRANSIENT_FOR, no
// WM_CLIENT_LEADER and no window group in WM_HINTS. Window managers stack, hide and raise a
// group's or a leader's windows together, and toolkits give every window the same leader.
void MakeIndependent(std::uintptr_t window);

// Where the window's top-left corner stands on the root window after an X event (as Qt hands
// it to a widget) that may have moved it: its map, a reparent or a configure. The window
// manager's own configure event tells the place; after the others the X server is asked.
// False for any other event. After a configure, border is the X border that the window manager
// gave the window itself (bspwm's), which X counts outside the window's place.
bool PlaceAfter(const void* event, std::uintptr_t window, int& x, int& y, int& border);

// Whether the X event (as Qt hands it to a widget) tells of the window's map.
bool IsMapOf(const void* event, std::uintptr_t window);

// Whether the window manager has put the window into a frame of its own (its parent is not the
// root window).
bool Reparented(std::uintptr_t window);

// Asks for the window's place on the root, as its size hints' gravity reads it, even where Qt
// believes the window stands there already.
void RequestPlace(std::uintptr_t window, int x, int y);

// On a mapped window: asks the window manager to add or remove _NET_WM_STATE_ABOVE.
void RequestAbove(std::uintptr_t window, bool above);

// On a mapped window: asks the window manager to add or remove _NET_WM_STATE_BELOW.
void RequestBelow(std::uintptr_t window, bool below);

// On a mapped window: asks the window manager to drop _NET_WM_STATE_DEMANDS_ATTENTION, which
// KWin gives every window that it maps without the focus.
void DeclineAttention(std::uintptr_t window);

// Whether the window manager offers the move below (_NET_WM_MOVERESIZE).
bool MoveRequestsSupported();

// Asks the window manager to move the window with the pointer until the left button is up, as
// when it is dragged by its caption; (x, y) is the screen point that was grabbed, so the window
// moves by the pointer's distance from there.
void RequestMove(std::uintptr_t window, int x, int y);

// Whether the pointer's left button is down now, as the X server sees it: while the window
// manager moves a window the program gets no button events of its own.
bool LeftButtonDown();

}  // namespace somorea::platform::qt::x11
