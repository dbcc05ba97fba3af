// The invisible measuring box: it sizes itself to its picture as the picture hangs, and its
// single-line border adds one pixel on every side, so its outer size is that size plus two
// pixels each way.
#pragma once

#include "platform/types.h"

namespace somorea::platform {

class PictureBox {
 public:
  PictureBox(Twips width, Twips height) : width_(width), height_(height) {}

  // An empty picture leaves the box at the size it had.
  void setPicture(Picture picture, PixelSize hangingSize, float twipsPerPixelX,
                  float twipsPerPixelY) {
    picture_ = std::move(picture);
    if (picture_) {
      width_ = static_cast<Twips>((hangingSize.width + 2) * static_cast<double>(twipsPerPixelX));
      height_ = static_cast<Twips>((hangingSize.height + 2) * static_cast<double>(twipsPerPixelY));
    }
  }
  const Picture& picture() const { return picture_; }
  Twips width() const { return width_; }
  Twips height() const { return height_; }

 private:
  Picture picture_;
  Twips width_;
  Twips height_;
};

}  // namespace somorea::platform
