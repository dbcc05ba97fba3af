#include "platform/x11/x11_pixmap.h"

#include "platform/x11/x11_held_picture.h"

#include <xcb/xcb.h>

#include <QPainter>
#include <algorithm>
#include <optional>

#include "platform/x11/x11_rgb_visual.h"
#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt::x11 {

namespace {

// The window's depth, when its pixels are laid out as QImage::Format_RGB32's are in memory:
// 32 bits a pixel, red, green and blue in the low three bytes, in the host's byte order.
std::optional<std::uint8_t> RgbDepth(xcb_connection_t* c, xcb_window_t window) {
  const auto attributesCookie = xcb_get_window_attributes(c, window);
  const auto geometryCookie = xcb_get_geometry(c, window);
  const auto attributes = Owned(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
  const auto geometry = Owned(xcb_get_geometry_reply(c, geometryCookie, nullptr));
  if (!attributes || !geometry) return std::nullopt;
  const std::uint8_t depth = geometry->depth;
  if (!IsRgb32(c, depth, attributes->visual)) return std::nullopt;
  return depth;
}

bool Failed(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  return Owned(xcb_request_check(c, cookie)) != nullptr;
}

// Fills the pixmap's rows from the image's top-left width x height part, each request under the
// server's limit. Rows already in the window's layout go as they are; others are composited over
// the base colour one strip at a time.
bool PutImage(xcb_connection_t* c, xcb_pixmap_t pixmap, xcb_gcontext_t gc, std::uint8_t depth,
              const QImage& image, int width, int height, QRgb base) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const std::size_t maxRequest = std::size_t{xcb_get_maximum_request_length(c)} * 4;
  const std::size_t header = 32;  // put-image request fields, with the big-request length
  // A quarter megabyte a request: the most without big requests, and a small strip to convert.
  std::size_t limit = std::min<std::size_t>(std::size_t{65535} * 4, maxRequest) - header;
  if (rowBytes > limit) limit = maxRequest - header;
  if (rowBytes > limit) return false;
  const int rowsPerStrip = std::min(height, static_cast<int>(limit / rowBytes));

  const bool asItIs = image.format() == QImage::Format_RGB32 && image.width() == width &&
                      static_cast<std::size_t>(image.bytesPerLine()) == rowBytes;
  QImage strip;
  if (!asItIs) strip = QImage(width, rowsPerStrip, QImage::Format_RGB32);
  for (int y = 0; y < height; y += rowsPerStrip) {
    const int rows = std::min(rowsPerStrip, height - y);
    const std::uint8_t* data = nullptr;
    if (asItIs) {
      data = image.constScanLine(y);
    } else {
      QPainter painter(&strip);
      painter.fillRect(strip.rect(), QColor::fromRgb(base));
      painter.drawImage(0, 0, image, 0, y, width, rows);
      painter.end();
      data = strip.constBits();
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, depth,
                  static_cast<std::uint32_t>(rows * rowBytes), data);
  }
  return true;
}

// The face drawn into a new pixmap of the window's depth; none when the server refuses one.
std::optional<xcb_pixmap_t> FacePixmap(xcb_connection_t* c, xcb_window_t window, std::uint8_t depth,
                                       int width, int height, const QImage& image, QRgb base,
                                       std::uint32_t basePixel) {
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  if (Failed(c,
             xcb_create_pixmap_checked(c, depth, pixmap, window, static_cast<std::uint16_t>(width),
                                       static_cast<std::uint16_t>(height)))) {
    return std::nullopt;
  }
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t gcValues[] = {basePixel, 0};
  xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gcValues);

  const int covered = std::min(width, image.width());
  const int coveredDown = std::min(height, image.height());
  // What the picture does not cover: the strip to its right, and the one below it.
  const xcb_rectangle_t rest[] = {
      {static_cast<std::int16_t>(covered), 0, static_cast<std::uint16_t>(width - covered),
       static_cast<std::uint16_t>(height)},
      {0, static_cast<std::int16_t>(coveredDown), static_cast<std::uint16_t>(covered),
       static_cast<std::uint16_t>(height - coveredDown)}};
  for (const xcb_rectangle_t& r : rest) {
    if (r.width > 0 && r.height > 0) xcb_poly_fill_rectangle(c, pixmap, gc, 1, &r);
  }
  const bool put = covered <= 0 || coveredDown <= 0 ||
                   PutImage(c, pixmap, gc, depth, image, covered, coveredDown, base);
  xcb_free_gc(c, gc);
  if (!put) {
    xcb_free_pixmap(c, pixmap);
    return std::nullopt;
  }
  return pixmap;
}

}  // namespace

bool SetBackgroundFace(std::uintptr_t window, int width, int height, const QImage* image,
                       QRgb base) {
  xcb_connection_t* c = Connection();
  // A pixmap's sides are 16-bit.
  if (!c || width <= 0 || height <= 0 || width > 0x7fff || height > 0x7fff) return false;
  const auto w = static_cast<xcb_window_t>(window);
  const std::optional<std::uint8_t> depth = RgbDepth(c, w);
  if (!depth) return false;
  const std::uint32_t basePixel = (base & 0xffffffu) | (*depth == 32 ? 0xff000000u : 0u);

  xcb_void_cookie_t changed;
  if (!image || image->isNull()) {
    // One colour needs no pixmap.
    changed = xcb_change_window_attributes_checked(c, w, XCB_CW_BACK_PIXEL, &basePixel);
  } else {
    const std::optional<xcb_pixmap_t> pixmap =
        FacePixmap(c, w, *depth, width, height, *image, base, basePixel);
    if (!pixmap) return false;
    changed = xcb_change_window_attributes_checked(c, w, XCB_CW_BACK_PIXMAP, &*pixmap);
    // The window holds the pixmap for as long as it is its background, and the server frees it
    // with the window or the next background: no name of it is kept here.
    xcb_free_pixmap(c, *pixmap);
  }
  if (Failed(c, changed)) return false;
  xcb_clear_area(c, 0, w, 0, 0, 0, 0);
  xcb_flush(c);
  return true;
}

bool SetBackgroundFace(std::uintptr_t window, int width, int height, const HeldPicture& held,
                       QRgb base) {
  xcb_connection_t* c = Connection();
  if (!c || width <= 0 || height <= 0 || width > 0x7fff || height > 0x7fff) return false;
  const auto w = static_cast<xcb_window_t>(window);
  const std::optional<std::uint8_t> depth = RgbDepth(c, w);
  if (!depth || *depth != held.depth()) return false;
  const std::uint32_t basePixel = (base & 0xffffffu) | (*depth == 32 ? 0xff000000u : 0u);

  xcb_pixmap_t face = held.pixmap();
  const bool own = width != held.width() || height != held.height();
  if (own) {
    face = xcb_generate_id(c);
    if (Failed(c, xcb_create_pixmap_checked(c, *depth, face, w, static_cast<std::uint16_t>(width),
                                            static_cast<std::uint16_t>(height)))) {
      return false;
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t gcValues[] = {basePixel, 0};
    xcb_create_gc(c, gc, face, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gcValues);
    const auto covered = static_cast<std::uint16_t>(std::min(width, held.width()));
    const auto coveredDown = static_cast<std::uint16_t>(std::min(height, held.height()));
    const xcb_rectangle_t rest[] = {
        {static_cast<std::int16_t>(covered), 0, static_cast<std::uint16_t>(width - covered),
         static_cast<std::uint16_t>(height)},
        {0, static_cast<std::int16_t>(coveredDown), covered,
         static_cast<std::uint16_t>(height - coveredDown)}};
    for (const xcb_rectangle_t& r : rest) {
      if (r.width > 0 && r.height > 0) xcb_poly_fill_rectangle(c, face, gc, 1, &r);
    }
    xcb_copy_area(c, held.pixmap(), face, gc, 0, 0, 0, 0, covered, coveredDown);
    xcb_free_gc(c, gc);
  }
  const xcb_void_cookie_t changed =
      xcb_change_window_attributes_checked(c, w, XCB_CW_BACK_PIXMAP, &face);
  // The window holds its background for as long as it needs it.
  if (own) xcb_free_pixmap(c, face);
  if (Failed(c, changed)) return false;
  xcb_clear_area(c, 0, w, 0, 0, 0, 0);
  xcb_flush(c);
  return true;
}

void ClearBackground(std::uintptr_t window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
  xcb_change_window_attributes(c, static_cast<xcb_window_t>(window), XCB_CW_BACK_PIXMAP, &none);
  xcb_flush(c);
}

}  // namespace somorea::platform::qt::x11
