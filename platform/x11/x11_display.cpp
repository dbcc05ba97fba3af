#include "platform/x11/x11_display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace somorea::platform::qt::x11 {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string DisplayProblem() {
  std::string platform = Environment("QT_QPA_PLATFORM");
  platform = platform.substr(0, platform.find(':'));
  const std::string display = Environment("DISPLAY");
  const bool wayland = !Environment("WAYLAND_DISPLAY").empty();
  if (platform.empty()) platform = "xcb";
  if (platform != "xcb") return "";
  // The frames need global positions, the pointer and keep-above, which only X11 gives: on
  // Wayland that is XWayland, and a session without it has no DISPLAY.
  if (display.empty() && wayland) {
    return "somorea: no X display to show the photos on: somorea needs XWayland, which this "
           "Wayland session does not run (DISPLAY is not set); install xwayland or turn it on";
  }
  if (display.empty()) {
    return "somorea: no display to show the photos on (DISPLAY is not set); start it in a "
           "desktop session";
  }
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (!failed) return "";
  return "somorea: cannot open the X display '" + display + "' (" +
         (wayland ? "on Wayland somorea needs XWayland: is it running, and is DISPLAY right?)"
                  : "is the desktop session running, and is DISPLAY right?)");
}

}  // namespace somorea::platform::qt::x11
