// The invisible measuring box: it sizes itself to its picture as the picture hangs, and its
// single-line border adds one pixel on every side, so its outer size is that size plus two
// pixels each way.
#pragma once

#include <utility>

#include "platform/types.h"

namespace somorea {

class PictureBox {
 public:
  PictureBox(platform::Twips width, platform::Twips height) : width_(width), height_(height) {}

  // An empty picture leaves the box at the size it had.
  void setPicture(platform::Picture picture, platform::PixelSize hangingSize, float twipsPerPixelX,
                  float twipsPerPixelY) {
    picture_ = std::move(picture);
    if (picture_) {
      width_ = platform::PixelsToTwips(hangingSize.width + 2, twipsPerPixelX);
      height_ = platform::PixelsToTwips(hangingSize.height + 2, twipsPerPixelY);
    }
  }
  const platform::Picture& picture() const { return picture_; }
  platform::Twips width() const { return width_; }
  platform::Twips height() const { return height_; }

 private:
  platform::Picture picture_;
  platform::Twips width_;
  platform::Twips height_;
};

}  // namespace somorea
