#pragma once

#include <QImage>
#include <string>

#include "platform/types.h"

namespace somorea::platform::qt {

// One decoded image, upright, in a format that paints without conversion; it may keep fewer
// pixels than the picture's own size when it was decoded at a reduced scale.
class QtPicture : public PictureData {
 public:
  QtPicture(QImage image, PixelSize own, std::string path)
      : image_(std::move(image)), own_(own), path_(std::move(path)) {}
  int widthPixels() const override { return own_.width; }
  int heightPixels() const override { return own_.height; }
  PixelSize keptSize() const override { return {image_.width(), image_.height()}; }
  std::string sourcePath() const override { return path_; }
  const QImage& image() const { return image_; }

 private:
  QImage image_;
  PixelSize own_;
  std::string path_;
};

inline const QImage* ImageOf(const Picture& picture) {
  const auto* p = dynamic_cast<const QtPicture*>(picture.get());
  return p ? &p->image() : nullptr;
}

}  // namespace somorea::platform::qt
