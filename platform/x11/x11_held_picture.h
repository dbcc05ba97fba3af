// A picture's pixels held by the X server, in a pixmap of the picture's own size: the frames'
// faces are made from it inside the server, so the program need not keep the pixels once they
// are there, and reads them back only when something paints them itself (the preview).
//
// The pixmaps live on a connection of the program's own, opened on first use and kept to the
// end (a pixmap goes with the connection that made it; a window whose background it is keeps it
// as long as it needs it). Safe on any thread.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

namespace somorea::platform::qt::x11 {

class HeldPicture {
 public:
  // The image (opaque, QImage::Format_RGB32) uploaded, in the root window's depth; none off X11,
  // for any other format, or when the server cannot hold it. When it returns, the server has
  // the whole picture, and any connection may use the pixmap.
  static std::shared_ptr<const HeldPicture> Upload(const QImage& image);
  ~HeldPicture();
  HeldPicture(const HeldPicture&) = delete;
  HeldPicture& operator=(const HeldPicture&) = delete;

  std::uint32_t pixmap() const { return pixmap_; }
  std::uint8_t depth() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels read back from the server, as Format_RGB32; a null image when that fails.
  QImage read() const;

 private:
  HeldPicture(std::uint32_t pixmap, std::uint8_t depth, int width, int height)
      : pixmap_(pixmap), depth_(depth), width_(width), height_(height) {}
  std::uint32_t pixmap_;
  std::uint8_t depth_;
  int width_;
  int height_;
};

// Whether pictures can be held so (on X11, with a root visual laid out as Format_RGB32).
// Call from the user-interface thread, before any Upload.
bool CanHoldPictures();

}  // namespace somorea::platform::qt::x11
