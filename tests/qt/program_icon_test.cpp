// The program's icon is drawn at the size each place asks for: a 22 or 24 pixel tray, a 48 pixel
// one, twice that on a screen at 192 dpi. None of them is another size scaled.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/qt/program_icon.h"

namespace {

using somorea::platform::qt::ProgramIcon;
using somorea::platform::qt::ProgramIconImage;

QImage Premultiplied(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(ProgramIcon, EverySizeIsTheDrawingAtThatSize) {
  const QIcon icon = ProgramIcon();
  for (int size : {16, 22, 24, 32, 44, 48, 64, 96, 256}) {
    SCOPED_TRACE(size);
    const QPixmap shown = icon.pixmap(size, size);
    EXPECT_EQ(shown.size(), QSize(size, size));
    EXPECT_EQ(Premultiplied(shown.toImage()), ProgramIconImage(size));
  }
  // The sizes offered to the window manager and the trays include the trays' own.
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 22, 24, 32, 48}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST(ProgramIcon, PaintedOnADoubleDensityDeviceItIsDrawnAtTheDevicePixels) {
  // A 22 pixel tray at 192 dpi: 44 device pixels, drawn as such.
  QImage canvas(44, 44, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(2);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    ProgramIcon().paint(&painter, QRect(0, 0, 22, 22));
  }
  canvas.setDevicePixelRatio(1);
  EXPECT_EQ(canvas, ProgramIconImage(44));
}

}  // namespace
