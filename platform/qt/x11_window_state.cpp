/*
 * Sets taskbar, pager and stacking states of X11 windows over the xcb connection that Qt already
 * holds. There are two ways because window managers read the _NET_WM_STATE property when a window
 * is mapped, but take later changes as messages to the root window: SetInitialStates() serves the
 * first case, RequestAbove() the second. Without an X11 connection both do nothing.
 */
#include "platform/qt/x11_window_state.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace somorea::platform::qt::x11 {

namespace {

// Null without an application object, and on platforms other than X11, such as Wayland.
xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Waits for the server's answer. The 0 asks it to create an unknown name, so XCB_ATOM_NONE here
// means that the request failed. The reply is the caller's to free.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

struct Atoms {
  xcb_atom_t state = XCB_ATOM_NONE;
  xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
  xcb_atom_t skipPager = XCB_ATOM_NONE;
  xcb_atom_t above = XCB_ATOM_NONE;
};

// The four round trips are made on the first call; later calls return the same atoms whatever c
// is, as Qt keeps one connection.
const Atoms& GetAtoms(xcb_connection_t* c) {
  static const Atoms atoms = [c] {
    Atoms a;
    a.state = Atom(c, "_NET_WM_STATE");
    a.skipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    a.skipPager = Atom(c, "_NET_WM_STATE_SKIP_PAGER");
    a.above = Atom(c, "_NET_WM_STATE_ABOVE");
    return a;
  }();
  return atoms;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

void SetInitialStates(std::uintptr_t window, bool skipTaskbar, bool above) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const Atoms& a = GetAtoms(c);
  std::vector<xcb_atom_t> states;
  if (skipTaskbar) {
    states.push_back(a.skipTaskbar);
    states.push_back(a.skipPager);
  }
  if (above) states.push_back(a.above);
  // Replacing drops every state the property held before; with both flags false an empty list is
  // written.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), a.state,
                      XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()), states.data());
  xcb_flush(c);
}

void RequestAbove(std::uintptr_t window, bool above) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const Atoms& a = GetAtoms(c);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = a.state;
  event.data.data32[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  event.data.data32[1] = a.above;
  event.data.data32[2] = 0;
  event.data.data32[3] = 1;  // source: a normal application
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  // xcb buffers requests, so without the flush this one could wait until something else is sent.
  xcb_flush(c);
}

}  // namespace somorea::platform::qt::x11
