/*
 * Reads the window manager's name in two steps, from the root window to the check window it points
 * to and then that window's name, and caches it for FramesUnmanaged to compare.
 */
#include "platform/x11/x11_manager.h"

#include <xcb/xcb.h>

#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt::x11 {

const std::string& ManagerName() {
  static const std::string name = []() -> std::string {
    xcb_connection_t* c = Connection();
    if (!c) return {};
    const auto [check, wmName, utf8] =
        InternAtoms<3>(c, {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING"});
    const auto window = Owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing property has length 0, so this also catches a session without a check window.
    if (!window || xcb_get_property_value_length(window.get()) != sizeof(xcb_window_t)) return {};
    const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(window.get()));
    // 64 units of four bytes: at most 256 bytes of the name are read.
    const auto text =
        Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, wm, wmName, utf8, 0, 64), nullptr));
    if (!text) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(text.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(text.get())));
  }();
  return name;
}

bool FramesUnmanaged() { return ManagerName() == "herbstluftwm"; }

}  // namespace somorea::platform::qt::x11
