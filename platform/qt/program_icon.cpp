#include "platform/qt/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace somorea::platform::qt {

QIcon ProgramIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(2, 4, 28, 24), QColor(0x8b, 0x5a, 0x2b));  // frame
  p.fillRect(QRect(5, 7, 22, 18), QColor(0x9c, 0xd3, 0xf5));  // sky
  QPainterPath hill;
  hill.moveTo(5, 25);
  hill.quadTo(13, 14, 27, 22);
  hill.lineTo(27, 25);
  hill.closeSubpath();
  p.fillPath(hill, QColor(0x4c, 0x9a, 0x3c));
  p.setBrush(QColor(0xff, 0xd2, 0x3f));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(21, 12), 3, 3);  // sun
  p.end();
  return QIcon(pixmap);
}

}  // namespace somorea::platform::qt
