#pragma once

#include <QImage>

#include "platform/types.h"

namespace somorea::platform::qt {

// One decoded image, in a format that paints without conversion.
class QtPicture : public PictureData {
 public:
  explicit QtPicture(QImage image) : image_(std::move(image)) {}
  int widthPixels() const override { return image_.width(); }
  int heightPixels() const override { return image_.height(); }
  const QImage& image() const { return image_; }

 private:
  QImage image_;
};

inline const QImage* ImageOf(const Picture& picture) {
  const auto* p = dynamic_cast<const QtPicture*>(picture.get());
  return p ? &p->image() : nullptr;
}

}  // namespace somorea::platform::qt
