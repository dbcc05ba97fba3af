#pragma once

#include <QImage>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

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

// A picture file as it was when decoded: its absolute path, and the size, times and inode that
// tell whether it is still the file decoded.
using PictureKey = std::tuple<std::string, long long, long long, long long, unsigned long long,
                              unsigned long long>;

struct LoadedPicture {
  std::optional<PictureKey> key;  // none when the file cannot be told apart from another
  Picture picture;
};

// Decodes one picture file (PictureError when it cannot). `known`, when set, is asked first with
// the file's key for a picture decoded from it before. Safe on any thread.
LoadedPicture LoadPictureFile(const std::string& path,
                              const std::function<Picture(const PictureKey&)>& known = {});

inline const QImage* ImageOf(const Picture& picture) {
  const auto* p = dynamic_cast<const QtPicture*>(picture.get());
  return p ? &p->image() : nullptr;
}

}  // namespace somorea::platform::qt
