/*
 * Hides and restores a frame through the Shape extension and sets the window manager properties it
 * needs. SetFrameProperties writes them directly on the window before it is mapped, while
 * RequestAllDesktops sends the root a message about a window already mapped. Both take their atoms
 * from one cached set, and each public call here does nothing when Connection() gives none.
 */
#include "platform/x11/x11_frame.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

#include "platform/x11/x11_manager.h"
#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt::x11 {

namespace {

struct FrameAtoms {
  xcb_atom_t desktop;
  xcb_atom_t protocols;
  xcb_atom_t takeFocus;
  xcb_atom_t syncRequest;
  xcb_atom_t windowType;
  xcb_atom_t notification;
};

// Asked for once, together: every frame's start and return needs them at once.
const FrameAtoms& GetFrameAtoms(xcb_connection_t* c) {
  // Atoms belong to the server and not to a connection, so one set serves every later call.
  static const FrameAtoms atoms = [c] {
    const auto [desktop, protocols, takeFocus, syncRequest, windowType, notification] =
        InternAtoms<6>(c,
                       {"_NET_WM_DESKTOP", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "_NET_WM_SYNC_REQUEST",
                        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NOTIFICATION"});
    return FrameAtoms{desktop, protocols, takeFocus, syncRequest, windowType, notification};
  }();
  return atoms;
}

// _NET_WM_DESKTOP's value for a window on all desktops.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

}  // namespace

bool ShapeAvailable() {
  // The answer is kept for the whole process, including the false given when the first call finds
  // no connection.
  static const bool available = [] {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, &xcb_shape_id);
    return data && data->present;
  }();
  return available;
}

// The result tells that the requests were sent, not that the server carried them out: they are
// unchecked, and an error would not show here.
bool SetVanished(std::uintptr_t window, bool vanished) {
  xcb_connection_t* c = Connection();
  if (!c || !ShapeAvailable()) return false;
  const auto w = static_cast<xcb_window_t>(window);
  for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
    if (vanished) {
      // No rectangles: an empty shape.
      xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, 0,
                           nullptr);
    } else {
      // No mask: the window's own rectangle again.
      xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, w, 0, 0, XCB_PIXMAP_NONE);
    }
  }
  // Without the flush the requests could wait in the output buffer and the frame would stay as it
  // was.
  xcb_flush(c);
  return true;
}

void SetFrameProperties(std::uintptr_t window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const auto w = static_cast<xcb_window_t>(window);
  const FrameAtoms& atoms = GetFrameAtoms(c);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.desktop, XCB_ATOM_CARDINAL, 32, 1,
                      &kAllDesktops);
  // The list already on the window is read, filtered and written back, so protocols other than the
  // two dropped ones survive.
  const auto cookie = xcb_get_property(c, 0, w, atoms.protocols, XCB_ATOM_ATOM, 0, 64);
  const auto reply = Owned(xcb_get_property_reply(c, cookie, nullptr));
  // A missing property comes back with format 0, and the list is then left unwritten.
  if (reply && reply->format == 32) {
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value's length is in bytes: 12 bytes make three atoms.
    std::vector<xcb_atom_t> kept(
        first, first + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
    const xcb_atom_t dropped[] = {atoms.takeFocus, atoms.syncRequest};
    std::erase_if(kept, [&dropped](xcb_atom_t a) {
      return std::find(std::begin(dropped), std::end(dropped), a) != std::end(dropped);
    });
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.protocols, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(kept.size()), kept.data());
  }
  // herbstluftwm decorates every window it manages, and a vanished frame left that
  // decoration standing over the work beneath; the rules it ships leave a notification's
  // window unmanaged, in its own place and stacking.
  if (FramesUnmanaged()) {
    // Replace mode discards any window type set before, so the notification type stands alone.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.windowType, XCB_ATOM_ATOM, 32, 1,
                        &atoms.notification);
  }
  xcb_flush(c);
}

void RequestAllDesktops(std::uintptr_t window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  // The message type is the property's own atom, and the first data word carries the desktop
  // wanted.
  event.type = GetFrameAtoms(c).desktop;
  event.data.data32[0] = kAllDesktops;
  event.data.data32[1] = 1;  // source: a normal application
  xcb_send_event(c, 0, Root(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

}  // namespace somorea::platform::qt::x11
