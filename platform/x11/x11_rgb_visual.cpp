/*
 * Reads only what the server sent when the connection was set up, and answers false at the first
 * mismatch: in byte order, in bits per pixel, then in the visual's class and colour masks.
 */
#include "platform/x11/x11_rgb_visual.h"

#include <QSysInfo>

namespace somorea::platform::qt::x11 {

bool IsRgb32(xcb_connection_t* c, std::uint8_t depth, xcb_visualid_t visual) {
  if (depth != 24 && depth != 32) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const bool hostLsbFirst = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLsbFirst) return false;

  // Depth is not storage size: a server may pack depth 24 into 24 bits a pixel. A depth with no
  // listed format stays false.
  bool thirtyTwoBits = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
  }
  if (!thirtyTwoBits) return false;

  // Visual ids are the server's, one list for all its screens.
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id != visual) continue;
        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
               v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
      }
    }
  }
  // An id found under none of the screens.
  return false;
}

}  // namespace somorea::platform::qt::x11
