/*
 * Speaks to the window manager over the shared xcb connection in two ways. Properties written on
 * the window itself set what the manager is to find there, while changes to a managed window go as
 * client messages to the root, filled in by RequestState and RequestMove and sent by SendToRoot.
 * Such a request returns no result; the functions that answer a question about the server wait for
 * its reply and treat a failed one as false. All share one set of atoms. Without a connection the
 * requests do nothing.
 */
#include "platform/x11/x11_window_state.h"

#include <xcb/xcb.h>

#include <cstring>

#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt::x11 {

namespace {

struct Atoms {
  xcb_atom_t state = XCB_ATOM_NONE;
  xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
  xcb_atom_t skipPager = XCB_ATOM_NONE;
  xcb_atom_t skipSwitcher = XCB_ATOM_NONE;
  xcb_atom_t above = XCB_ATOM_NONE;
  xcb_atom_t sticky = XCB_ATOM_NONE;
  xcb_atom_t below = XCB_ATOM_NONE;
  xcb_atom_t demandsAttention = XCB_ATOM_NONE;
  xcb_atom_t supported = XCB_ATOM_NONE;
  xcb_atom_t moveResize = XCB_ATOM_NONE;
  xcb_atom_t clientLeader = XCB_ATOM_NONE;
};

// Interned on the first call, over that call's connection; later calls get the same values
// whichever connection they pass.
const Atoms& GetAtoms(xcb_connection_t* c) {
  static const Atoms atoms = [c] {
    // Plasma's window switcher (Alt+Tab) lists every window without
    // _KDE_NET_WM_STATE_SKIP_SWITCHER.
    const auto [state, skipTaskbar, skipPager, skipSwitcher, above, sticky, below, demandsAttention,
                supported, moveResize, clientLeader] =
        InternAtoms<11>(
            c, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                "_KDE_NET_WM_STATE_SKIP_SWITCHER", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
                "_NET_WM_STATE_BELOW", "_NET_WM_STATE_DEMANDS_ATTENTION", "_NET_SUPPORTED",
                "_NET_WM_MOVERESIZE", "WM_CLIENT_LEADER"});
    // Matched by position only: the list of names, the bindings and the fields of Atoms must keep
    // one order, so a new atom goes into the same place in all three.
    return Atoms{state, skipTaskbar,      skipPager, skipSwitcher, above,       sticky,
                 below, demandsAttention, supported, moveResize,   clientLeader};
  }();
  return atoms;
}

// Whether the running window manager lists the atom in the root's _NET_SUPPORTED.
bool Supported(xcb_connection_t* c, xcb_atom_t atom) {
  const Atoms& a = GetAtoms(c);
  // The limit counts 32-bit units, so up to 4096 atoms are read.
  const auto cookie = xcb_get_property(c, 0, Root(c), a.supported, XCB_ATOM_ATOM, 0, 4096);
  const auto reply = Owned(xcb_get_property_reply(c, cookie, nullptr));
  if (!reply) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 40 bytes are 10 atoms. A root without the property gives 0, and so
  // false.
  const int count =
      xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = atoms[i] == atom;
  return found;
}

// The window manager is the client that selects substructure redirection on the root, so an event
// sent with this mask reaches it.
void SendToRoot(xcb_connection_t* c, const xcb_client_message_event_t& event) {
  xcb_send_event(c, 0, Root(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void RequestState(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, bool add) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = GetAtoms(c).state;
  event.data.data32[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  event.data.data32[1] = state;
  // One message can change two states at once; 0 means there is no second.
  event.data.data32[2] = 0;
  event.data.data32[3] = 1;  // source: a normal application
  SendToRoot(c, event);
}

}  // namespace

bool Available() { return Connection() != nullptr; }

void SetInitialStates(std::uintptr_t window, bool skipTaskbar, bool allDesktops) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const Atoms& a = GetAtoms(c);
  // Room for exactly the most that can be set: three for the taskbar and one for all desktops. A
  // further state needs a larger array.
  xcb_atom_t states[4];
  std::uint32_t count = 0;
  if (skipTaskbar) {
    states[count++] = a.skipTaskbar;
    states[count++] = a.skipPager;
    states[count++] = a.skipSwitcher;
  }
  // Managers that read no _NET_WM_DESKTOP at the map (bspwm) put a sticky window on every
  // desktop.
  if (allDesktops) states[count++] = a.sticky;
  // Replaces the whole list, so states written earlier are lost; with both flags false the list
  // becomes empty.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), a.state,
                      XCB_ATOM_ATOM, 32, count, states);
  xcb_flush(c);
}

void MakeIndependent(std::uintptr_t window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const auto w = static_cast<xcb_window_t>(window);
  xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
  xcb_delete_property(c, w, GetAtoms(c).clientLeader);
  // WM_HINTS: flags, input, initial state, icon pixmap, window, x, y, mask, window group.
  constexpr std::uint32_t kWindowGroupHint = 1u << 6;
  constexpr int kFields = 9;
  const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kFields);
  const auto reply = Owned(xcb_get_property_reply(c, cookie, nullptr));
  // Only a complete set of nine 32-bit fields (36 bytes) is rewritten; missing or shorter hints
  // are left as they are.
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == kFields * 4) {
    std::uint32_t hints[kFields];
    std::memcpy(hints, xcb_get_property_value(reply.get()), sizeof hints);
    // Only the group's bit goes, and the other hints are written back unchanged: flags 0x43 become
    // 0x03.
    hints[0] &= ~kWindowGroupHint;
    hints[8] = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        kFields, hints);
  }
  xcb_flush(c);
}

bool PlaceAfter(const void* event, std::uintptr_t window, int& x, int& y, int& border) {
  const auto* e = static_cast<const xcb_generic_event_t*>(event);
  // The top bit marks an event that a client sent rather than the server: 0x96 is a sent configure
  // event, type 0x16 (22).
  const auto type = e->response_type & 0x7f;
  if (type == XCB_CONFIGURE_NOTIFY) {
    // Set for every configure event, even if the function then returns false; other events leave
    // the caller's value alone.
    border = static_cast<const xcb_configure_notify_event_t*>(event)->border_width;
  }
  if (type == XCB_CONFIGURE_NOTIFY && (e->response_type & 0x80)) {
    // Sent by the window manager: the place on the root, whatever the window's parent. Where
    // the manager gives the window a border of its own (bspwm), managers differ on whether the
    // place is the border's corner or the inside's: the X server is asked below.
    const auto* configure = static_cast<const xcb_configure_notify_event_t*>(event);
    if (configure->border_width == 0) {
      x = configure->x;
      y = configure->y;
      return true;
    }
  }
  if (type != XCB_MAP_NOTIFY && type != XCB_REPARENT_NOTIFY && type != XCB_CONFIGURE_NOTIFY) {
    return false;
  }
  xcb_connection_t* c = Connection();
  if (!c) return false;
  // A window's own coordinates begin inside its border, so (0, 0) gives the inside corner: with
  // the outer corner at 100 and a border of 2, x is 102. The answer is the place at the time of
  // the reply, which may be later than the event.
  const auto cookie =
      xcb_translate_coordinates(c, static_cast<xcb_window_t>(window), Root(c), 0, 0);
  const auto reply = Owned(xcb_translate_coordinates_reply(c, cookie, nullptr));
  if (!reply) return false;
  x = reply->dst_x;
  y = reply->dst_y;
  return true;
}

bool IsMapOf(const void* event, std::uintptr_t window) {
  const auto* e = static_cast<const xcb_generic_event_t*>(event);
  // A parent that watches its children gets their map events too, so the mapped window is compared
  // as well.
  return (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
         static_cast<const xcb_map_notify_event_t*>(event)->window == window;
}

bool Reparented(std::uintptr_t window) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const auto reply =
      Owned(xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(window)), nullptr));
  // No reply also reads as not reparented.
  return reply && reply->parent != Root(c);
}

void RequestPlace(std::uintptr_t window, int x, int y) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  // Negative places survive the cast: -5 travels as 0xfffffffb, and the server reads it as signed
  // again.
  const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
  xcb_configure_window(c, static_cast<xcb_window_t>(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(c);
}

// Above and below are separate states: adding one here does not remove the other, so a caller that
// changes sides must ask for both.
void RequestAbove(std::uintptr_t window, bool above) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  RequestState(c, static_cast<xcb_window_t>(window), GetAtoms(c).above, above);
}

void RequestBelow(std::uintptr_t window, bool below) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  RequestState(c, static_cast<xcb_window_t>(window), GetAtoms(c).below, below);
}

void DeclineAttention(std::uintptr_t window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  RequestState(c, static_cast<xcb_window_t>(window), GetAtoms(c).demandsAttention, false);
}

bool MoveRequestsSupported() {
  xcb_connection_t* c = Connection();
  // The list is read anew at each call, at the cost of a round trip, so a window manager that was
  // replaced meanwhile is judged by its own list.
  return c && Supported(c, GetAtoms(c).moveResize);
}

void RequestMove(std::uintptr_t window, int x, int y) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const Atoms& a = GetAtoms(c);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = a.moveResize;
  event.data.data32[0] = static_cast<std::uint32_t>(x);
  event.data.data32[1] = static_cast<std::uint32_t>(y);
  event.data.data32[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
  event.data.data32[3] = XCB_BUTTON_INDEX_1;
  event.data.data32[4] = 1;  // source: a normal application
  // The pointer grab that the press gave the program must go, or the manager cannot take it.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  // The ungrab is queued first on the same connection, so the server handles it before this event;
  // the flush inside sends both.
  SendToRoot(c, event);
}

bool LeftButtonDown() {
  xcb_connection_t* c = Connection();
  // Without an X connection, Qt's own record of the buttons answers.
  if (!c) return QGuiApplication::mouseButtons() & Qt::LeftButton;
  const auto reply = Owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr));
  // No reply counts as released.
  return reply && (reply->mask & XCB_BUTTON_MASK_1);
}

}  // namespace somorea::platform::qt::x11
