// What the X11 parts of the Qt backend share: Qt's own X connection, the root window, and the
// owner of what xcb hands out (replies, events and errors are the caller's to free).
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace somorea::platform::qt::x11 {

// Qt's connection to the X server; none when Qt runs on another platform.
inline xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The root window of the connection's first screen.
inline xcb_window_t Root(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Whether the server has the extension (its data is xcb's, fetched once a connection).
inline bool ExtensionPresent(xcb_connection_t* c, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
  return data && data->present;
}

struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
// A reply, event or error of xcb's, freed when it goes.
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

template <typename T>
Reply<T> Owned(T* reply) {
  return Reply<T>(reply);
}

// The atoms of the names, all asked for before any answer is read: one round trip for all of
// them (XCB_ATOM_NONE for one the server does not answer).
template <std::size_t N>
std::array<xcb_atom_t, N> InternAtoms(xcb_connection_t* c,
                                      const std::array<const char*, N>& names) {
  std::array<xcb_intern_atom_cookie_t, N> cookies{};
  for (std::size_t i = 0; i < N; ++i) {
    cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
  }
  std::array<xcb_atom_t, N> atoms{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto reply = Owned(xcb_intern_atom_reply(c, cookies[i], nullptr));
    atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  return atoms;
}

}  // namespace somorea::platform::qt::x11
