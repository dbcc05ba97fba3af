// What the X11 parts of the Qt backend share: Qt's own X connection, the root window, and the
// owner of what xcb hands out (replies, events and errors are the caller's to free).
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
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

}  // namespace somorea::platform::qt::x11
