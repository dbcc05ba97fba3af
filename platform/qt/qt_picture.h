#pragma once

#include <QImage>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "platform/types.h"
#include "platform/x11/x11_held_picture.h"

namespace somorea::platform::qt {

// One decoded image, upright, in a format that paints without conversion; it may keep fewer
// pixels than the picture's own size when it was decoded at a reduced scale. Once the X server
// holds its pixels (the frames' faces are made from them there), the program's copy may go:
// whoever paints the picture itself then reads it back from the server, once, and keeps it.
class QtPicture : public PictureData {
 public:
  QtPicture(QImage image, PixelSize own, std::string path)
      : image_(std::move(image)),
        own_(own),
        kept_{image_.width(), image_.height()},
        path_(std::move(path)) {}
  int widthPixels() const override { return own_.width; }
  int heightPixels() const override { return own_.height; }
  PixelSize keptSize() const override { return kept_; }
  std::string sourcePath() const override { return path_; }
  const QImage& image() const {
    if (image_.isNull() && held_) image_ = held_->read();
    return image_;
  }

  // The server's copy, made on the first call where the server can hold the picture (opaque
  // pictures on X11); null elsewhere. User-interface thread, or the one thread that has it.
  const x11::HeldPicture* held() const {
    if (!held_ && !triedHolding_) {
      triedHolding_ = true;
      held_ = x11::HeldPicture::Upload(image_);
    }
    return held_.get();
  }
  // The program's copy goes, if the server holds one.
  void dropPixels() const {
    if (held_) image_ = QImage();
  }

 private:
  mutable QImage image_;
  PixelSize own_;
  PixelSize kept_;
  std::string path_;
  mutable std::shared_ptr<const x11::HeldPicture> held_;
  mutable bool triedHolding_ = false;
};

inline const QtPicture* QtPictureOf(const Picture& picture) {
  return dynamic_cast<const QtPicture*>(picture.get());
}

// A picture file as it was when decoded: its absolute path, and the size, times and inode that
// tell whether it is still the file decoded.
using PictureKey = std::tuple<std::string, long long, long long, long long, unsigned long long,
                              unsigned long long>;

struct LoadedPicture {
  std::optional<PictureKey> key;  // none when the file cannot be told apart from another
  Picture picture;
};

// What one decode may take. Past its deadline it stops and the picture is refused as too large
// (a hostile file can ask for minutes); once `cancel` turns true it stops at once and fails
// (the program ends, or the picture is no longer wanted).
struct DecodeBudget {
  std::chrono::steady_clock::time_point deadline;
  const std::atomic<bool>* cancel = nullptr;
};
// Longer than any real photo takes here; a camera's largest, decoded whole, takes a second.
inline constexpr std::chrono::seconds kDecodeTime{10};
inline DecodeBudget BudgetFromNow(const std::atomic<bool>* cancel = nullptr) {
  return {std::chrono::steady_clock::now() + kDecodeTime, cancel};
}

// Decodes one picture file for a use that shows it within `shownWithin` (as
// Desktop::loadPicture; PictureError, PictureTooLarge when it cannot, or when it would take
// more memory or time than one picture may). `known`, when set, is asked first with the file's
// key for a picture decoded from it before; it is taken when it keeps every pixel this use
// shows. Safe on any thread.
LoadedPicture LoadPictureFile(const std::string& path, PixelSize shownWithin,
                              const std::function<Picture(const PictureKey&)>& known = {},
                              const DecodeBudget& budget = BudgetFromNow());

// Whether a picture keeps every pixel that a use showing it within `shownWithin` shows.
inline bool Covers(const Picture& picture, PixelSize shownWithin) {
  return picture && FitInside(picture->ownSize(), shownWithin).within(picture->keptSize());
}

inline const QImage* ImageOf(const Picture& picture) {
  const QtPicture* p = QtPictureOf(picture);
  return p ? &p->image() : nullptr;
}

}  // namespace somorea::platform::qt
