/*
 * Draws the program's icon from vector shapes at whatever pixel size is asked for. ProgramIcon
 * wraps a stateless icon engine; its paint goes through its pixmap, which calls ProgramIconImage
 * for a fresh raster each time. Nothing is cached here, so each request costs a full drawing.
 */
#include "platform/qt/program_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace somorea::platform::qt {

// The flat base lies on y = 25, the sky's bottom edge (7 + 18), and spans its width, x 5 to 27.
QPainterPath icon_shapes::Hill() {
  QPainterPath hill;
  hill.moveTo(5, 25);
  hill.quadTo(13, 14, 27, 22);
  hill.lineTo(27, 25);
  hill.closeSubpath();
  return hill;
}

QImage ProgramIconImage(int size) {
  using namespace icon_shapes;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  // Painted back to front: the sky covers all of the frame but a border 3 units wide.
  p.fillRect(kFrameRect, kFrame);
  p.fillRect(kSkyRect, kSky);
  p.fillPath(Hill(), kHill);
  p.setBrush(kSun);
  p.setPen(Qt::NoPen);
  p.drawEllipse(kSunCentre, kSunRadius, kSunRadius);
  return image;
}

namespace {

class DrawnIcon : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = std::min(rect.width(), rect.height());
    // Drawn in device pixels: a 40 × 24 rect at ratio 2 gives a 48-pixel square, shown 24 wide and
    // 8 in from the left.
    QPixmap drawn = pixmap(QSize(side, side) * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(
        rect.topLeft() + QPoint((rect.width() - side) / 2, (rect.height() - side) / 2), drawn);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    // At least 1, since a QImage of size 0 is null and cannot be painted on.
    const int side = std::max(1, std::min(size.width(), size.height()));
    QImage image = ProgramIconImage(side);
    if (mode == QIcon::Disabled) image = image.convertToFormat(QImage::Format_Grayscale8);
    return QPixmap::fromImage(image);
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    // The sizes the window manager and the trays ask for most, for _NET_WM_ICON and the tray
    // icon's pixmaps; any other is drawn when asked.
    QList<QSize> sizes;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) sizes << QSize(side, side);
    return sizes;
  }

  QIconEngine* clone() const override { return new DrawnIcon; }
  QString key() const override { return QStringLiteral("somorea-drawn"); }
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new DrawnIcon); }

}  // namespace somorea::platform::qt
