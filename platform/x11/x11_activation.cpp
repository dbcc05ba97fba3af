/*
 * Asks the X server for its current time and the window manager to activate a window. ServerTime
 * provokes a property event on a private connection and takes the timestamp from it.
 * RequestActivation works on Connection() instead: it looks for _NET_ACTIVE_WINDOW in the root
 * window's _NET_SUPPORTED list, then sends the request to the root as a client message.
 */
#include "platform/x11/x11_activation.h"

#include <cstdlib>
#include <cstring>

#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt::x11 {

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  // The 0 lets the server create a name it does not know yet, so getting an atom back does not
  // show that the window manager supports it; Supported answers that.
  const auto reply = Owned(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool Supported(xcb_connection_t* c, xcb_atom_t atom) {
  // The length counts 32-bit units, so up to 4096 atoms come back; a missing property gives none,
  // and the loop finds nothing.
  const auto cookie =
      xcb_get_property(c, 0, Root(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
  const auto reply = Owned(xcb_get_property_reply(c, cookie, nullptr));
  if (!reply) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count =
      xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
  for (int i = 0; i < count; ++i) {
    if (atoms[i] == atom) return true;
  }
  return false;
}

}  // namespace

std::uint32_t ServerTime() {
  // Asked before Qt is there: a connection of its own.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return 0;
  }
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // The event mask is set at creation, so the property change that follows is already reported.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, Root(c), -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  // Appending nothing to a property is a change all the same, and its event carries the time.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                      nullptr);
  xcb_flush(c);
  std::uint32_t time = 0;
  while (time == 0) {
    const auto event = Owned(xcb_wait_for_event(c));
    if (!event) break;  // the connection broke
    // The mask strips the top bit, which marks events sent by another client.
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
    }
  }
  xcb_disconnect(c);
  return time;
}

bool RequestActivation(std::uintptr_t window, std::uint32_t time, std::uintptr_t active) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_atom_t request = Atom(c, "_NET_ACTIVE_WINDOW");
  if (request == XCB_ATOM_NONE || !Supported(c, request)) return false;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = request;
  event.data.data32[0] = 1;  // source: a normal application
  event.data.data32[1] = time;
  event.data.data32[2] = static_cast<std::uint32_t>(active);
  // The event goes to the root, where the window manager listens; event.window names the window
  // meant.
  xcb_send_event(c, 0, Root(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
  return true;
}

}  // namespace somorea::platform::qt::x11
