// The frame's face: its picture as the X server holds it for the window's background, or as the
// frame paints it itself where the server cannot.
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "platform/posix/fallback_log.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_picture.h"
#include "platform/x11/x11_frame.h"
#include "platform/x11/x11_pixmap.h"

namespace somorea::platform::qt {

void FrameWidget::paintEvent(QPaintEvent* event) {
  if (testAttribute(Qt::WA_PaintOnScreen)) return;
  QPainter painter(this);
  if (owner_.paintedFace_.isNull()) owner_.paintedFace_ = owner_.faceImage();
  const QImage* image = owner_.paintedFace_.isNull() ? nullptr : &owner_.paintedFace_;
  // Transparent pixels show the window colour, as on the server's face.
  const QRegion background =
      image && !image->hasAlphaChannel()
          ? QRegion(event->rect()).subtracted(QRect(QPoint(0, 0), image->size()))
          : QRegion(event->rect());
  for (const QRect& r : background) painter.fillRect(r, palette().color(QPalette::Base));
  if (image) painter.drawImage(event->rect().topLeft(), *image, event->rect());
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (size() != owner_.faceSize_) owner_.faceChanged();
}

void QtFrameWindow::setPicture(Picture picture) {
  picture_ = std::move(picture);
  faceStale_ = true;
  faceChanged();
}

QImage QtFrameWindow::faceImage() const {
  const QImage* image = ImageOf(picture_);
  if (!image || image->isNull()) return {};
  const PixelSize shown = FitInside(picture_->ownSize(), {widget_.width(), widget_.height()});
  if (shown == picture_->keptSize()) return *image;
  return image->scaled(shown.width, shown.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void QtFrameWindow::faceChanged() {
  paintedFace_ = QImage();
  if (painted_) {
    widget_.update();
    return;
  }
  // A hidden frame makes its face when it is shown. A shown one waits for the end of the
  // handler, which sets the picture, the width and the height in turn: one upload for the three.
  if (!widget_.isVisible() || faceRefreshQueued_) return;
  faceRefreshQueued_ = true;
  QTimer::singleShot(0, &widget_, [this] {
    faceRefreshQueued_ = false;
    if (widget_.isVisible()) refreshFace();
  });
}

void QtFrameWindow::refreshFace() {
  if (painted_) return;
  const WId window = widget_.winId();
  if (!faceStale_ && window == faceWindow_ && widget_.size() == faceSize_) return;
  // The face is made in device pixels, one to one with the picture's: inside the server from
  // its copy of the picture where the frame shows the picture as it is kept (the program's copy
  // then goes), else uploaded. A scaled face is only passed on to the server, never kept here.
  const QRgb base = widget_.palette().color(QPalette::Base).rgb();
  bool made = false;
  if (widget_.devicePixelRatioF() == 1.0) {
    const QtPicture* picture = QtPictureOf(picture_);
    const bool asKept =
        picture &&
        FitInside(picture->ownSize(), {widget_.width(), widget_.height()}) == picture->keptSize();
    const x11::HeldPicture* held = asKept ? picture->held() : nullptr;
    made = held && x11::SetBackgroundFace(window, widget_.width(), widget_.height(), *held, base);
    if (made) {
      picture->dropPixels();
    } else {
      const QImage face = faceImage();
      made = x11::SetBackgroundFace(window, widget_.width(), widget_.height(),
                                    face.isNull() ? nullptr : &face, base);
    }
  }
  if (made) {
    faceWindow_ = window;
    faceSize_ = widget_.size();
    faceStale_ = false;
    widget_.setAttribute(Qt::WA_PaintOnScreen, true);
    return;
  }
  // From here on the frame paints its face itself, as off X11.
  painted_ = true;
  LogFallbackOnce(QStringLiteral(
      "frames: the X server took no background picture; a frame paints its face itself"));
  if (widget_.testAttribute(Qt::WA_PaintOnScreen)) {
    x11::ClearBackground(window);
    widget_.setAttribute(Qt::WA_PaintOnScreen, false);
  }
  widget_.update();
}

}  // namespace somorea::platform::qt
