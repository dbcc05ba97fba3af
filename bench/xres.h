// The pixmap bytes the X server holds for a process's connections, as X-Resource reports them
// (what xrestop shows): every client whose local process id is pid, summed. A program whose
// pictures live in server pixmaps keeps that memory outside its own resident set.
#pragma once

#include <sys/types.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace bench {

using ClientId = xcb_res_client_id_spec_t;  // xcb's name for a client id of X-Resource

// The client id that an X-Resource value is for. It is the value record's first member and the
// record is standard layout, so the record's address is the id's: reached so, it needs no field
// name here.
inline const ClientId& ClientIdOf(const xcb_res_client_id_value_t* value) {
  static_assert(std::is_standard_layout_v<xcb_res_client_id_value_t>);
  return *reinterpret_cast<const ClientId*>(value);
}

// Kilobytes, or -1 when the server lacks X-Resource 1.2 (client ids).
inline long ServerPixmapKb(pid_t pid) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  long kb = -1;
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return kb;
  }
  xcb_res_query_version_reply_t* version =
      xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr);
  const bool ids = version && (version->server_major > 1 ||
                               (version->server_major == 1 && version->server_minor >= 2));
  std::free(version);
  if (!ids) {
    xcb_disconnect(c);
    return kb;
  }
  ClientId every{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  xcb_res_query_client_ids_reply_t* reply =
      xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &every), nullptr);
  std::vector<std::uint32_t> clients;
  if (reply) {
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
         xcb_res_client_id_value_next(&it)) {
      const ClientId& id = ClientIdOf(it.data);
      if (id.mask != XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID || it.data->length < 4) continue;
      const auto* value = xcb_res_client_id_value_value(it.data);
      if (static_cast<pid_t>(value[0]) == pid) clients.push_back(id.client);
    }
    std::free(reply);
  }
  double bytes = 0;
  for (const std::uint32_t base : clients) {
    xcb_res_query_client_pixmap_bytes_reply_t* r = xcb_res_query_client_pixmap_bytes_reply(
        c, xcb_res_query_client_pixmap_bytes(c, base), nullptr);
    if (!r) continue;
    bytes += r->bytes + 4294967296.0 * r->bytes_overflow;
    std::free(r);
  }
  xcb_disconnect(c);
  return static_cast<long>(bytes / 1024);
}

}  // namespace bench
