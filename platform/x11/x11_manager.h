// The running window manager's name, as it gives it on its check window
// (_NET_SUPPORTING_WM_CHECK's _NET_WM_NAME), for the few managers that need a frame handed to
// them their own way.
#pragma once

#include <string>

namespace somorea::platform::qt::x11 {

// Empty where no manager says its name, or no X server runs. Asked once.
const std::string& ManagerName();

// Whether the manager leaves the frames unmanaged (herbstluftwm, whose rules leave a
// notification's window alone): it moves none of them, and the frame follows a drag itself.
bool FramesUnmanaged();

}  // namespace somorea::platform::qt::x11
