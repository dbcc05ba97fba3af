#include "platform/x11/x11_held_picture.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/x11/x11_rgb_visual.h"

namespace somorea::platform::qt::x11 {

namespace {

struct Pictures {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  std::uint8_t depth = 0;
};

// The root's depth when its visual lays pixels out as Format_RGB32 does in memory: 32 bits a
// pixel, red, green and blue in the low three bytes, in the host's byte order.
std::uint8_t RgbRootDepth(xcb_connection_t* c, const xcb_screen_t* screen) {
  return IsRgb32(c, screen->root_depth, screen->root_visual) ? screen->root_depth : 0;
}

std::once_flag g_opened;
Pictures g_pictures;

// Opened once, by CanHoldPictures on the user-interface thread, where Qt's platform is known.
const Pictures& Open() {
  std::call_once(g_opened, [] {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const std::uint8_t depth = screens.rem ? RgbRootDepth(c, screens.data) : 0;
    if (!depth) {
      xcb_disconnect(c);
      return;
    }
    g_pictures = {c, screens.data->root, depth};
  });
  return g_pictures;
}

}  // namespace

bool CanHoldPictures() { return Open().connection != nullptr; }

std::shared_ptr<const HeldPicture> HeldPicture::Upload(const QImage& image) {
  const Pictures& p = Open();
  xcb_connection_t* c = p.connection;
  if (!c || image.isNull() || image.format() != QImage::Format_RGB32 || image.width() > 0x7fff ||
      image.height() > 0x7fff) {
    return nullptr;
  }
  const int width = image.width();
  const int height = image.height();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // A quarter megabyte a request: the most without big requests.
  const std::size_t limit =
      std::min<std::size_t>(std::size_t{65535} * 4,
                            std::size_t{xcb_get_maximum_request_length(c)} * 4) -
      32;
  if (rowBytes > limit || static_cast<std::size_t>(image.bytesPerLine()) != rowBytes) {
    return nullptr;
  }
  const int rowsPerRequest = std::max(1, static_cast<int>(limit / rowBytes));

  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  const xcb_void_cookie_t created =
      xcb_create_pixmap_checked(c, p.depth, pixmap, p.root, static_cast<std::uint16_t>(width),
                                static_cast<std::uint16_t>(height));
  if (xcb_generic_error_t* error = xcb_request_check(c, created)) {
    std::free(error);
    return nullptr;
  }
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  for (int y = 0; y < height; y += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, height - y);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, p.depth,
                  static_cast<std::uint32_t>(rows * rowBytes), image.constScanLine(y));
  }
  // A checked last request: once it is answered, the server has done every one before it, so
  // the pixmap is whole for whoever uses it next, on any connection.
  if (xcb_generic_error_t* error = xcb_request_check(c, xcb_free_gc_checked(c, gc))) {
    std::free(error);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return nullptr;
  }
  return std::shared_ptr<const HeldPicture>(new HeldPicture(pixmap, p.depth, width, height));
}

HeldPicture::~HeldPicture() {
  xcb_connection_t* c = g_pictures.connection;
  if (!c) return;
  xcb_free_pixmap(c, pixmap_);
  xcb_flush(c);
}

QImage HeldPicture::read() const {
  xcb_connection_t* c = g_pictures.connection;
  if (!c) return {};
  QImage image(width_, height_, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  // Replies carry no request limit, but a strip at a time keeps each one small.
  const int rowsPerRead = std::max(1, static_cast<int>((std::size_t{4} << 20) / rowBytes));
  for (int y = 0; y < height_; y += rowsPerRead) {
    const int rows = std::min(rowsPerRead, height_ - y);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, 0, static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(rows), ~0u),
        nullptr);
    if (!reply) return {};
    const std::size_t bytes = static_cast<std::size_t>(xcb_get_image_data_length(reply));
    const std::uint8_t* data = xcb_get_image_data(reply);
    if (bytes < rows * rowBytes) {
      std::free(reply);
      return {};
    }
    for (int r = 0; r < rows; ++r) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y + r));
      std::memcpy(line, data + r * rowBytes, rowBytes);
      // The pixmap's fourth byte is not part of its colour: the pixels are opaque.
      for (int x = 0; x < width_; ++x) line[x] |= 0xff000000u;
    }
    std::free(reply);
  }
  return image;
}

}  // namespace somorea::platform::qt::x11
