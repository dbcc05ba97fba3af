// Writes the program's icon for the desktop's icon theme. The 32 x 32 picture is the settings
// window's own icon, pixel for pixel; the other sizes and the SVG come from the same drawing kept
// here as shapes on a 32-unit grid, so they scale cleanly. `--check` compares that drawing at
// 32 x 32 with the program's icon and fails when the two have drifted apart.
//
//   somorea_icons <folder>   writes <folder>/hicolor/<n>x<n>/apps/somorea.png
//                            and <folder>/hicolor/scalable/apps/somorea.svg
//   somorea_icons --check
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstdio>

#include "platform/qt/program_icon.h"

namespace {

const QColor kFrame(0x8b, 0x5a, 0x2b);
const QColor kSky(0x9c, 0xd3, 0xf5);
const QColor kHill(0x4c, 0x9a, 0x3c);
const QColor kSun(0xff, 0xd2, 0x3f);
const QRectF kFrameRect(2, 4, 28, 24);
const QRectF kSkyRect(5, 7, 22, 18);
const QPointF kSunCentre(21, 12);
const double kSunRadius = 3;

QPainterPath Hill() {
  QPainterPath hill;
  hill.moveTo(5, 25);
  hill.quadTo(13, 14, 27, 22);
  hill.lineTo(27, 25);
  hill.closeSubpath();
  return hill;
}

QImage Drawing(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.fillRect(kFrameRect, kFrame);
  p.fillRect(kSkyRect, kSky);
  p.fillPath(Hill(), kHill);
  p.setBrush(kSun);
  p.setPen(Qt::NoPen);
  p.drawEllipse(kSunCentre, kSunRadius, kSunRadius);
  return image;
}

QImage ProgramIcon32() {
  return somorea::platform::qt::ProgramIcon().pixmap(32, 32).toImage().convertToFormat(
      QImage::Format_ARGB32_Premultiplied);
}

QString Svg() {
  auto rect = [](const QRectF& r, const QColor& c) {
    return QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(c.name());
  };
  return QString(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
             "viewBox=\"0 0 32 32\">\n") +
         rect(kFrameRect, kFrame) + rect(kSkyRect, kSky) +
         QString("  <path d=\"M5 25 Q13 14 27 22 L27 25 Z\" fill=\"%1\"/>\n").arg(kHill.name()) +
         QString("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
             .arg(kSunCentre.x())
             .arg(kSunCentre.y())
             .arg(kSunRadius)
             .arg(kSun.name()) +
         "</svg>\n";
}

bool Write(const QString& root, const QString& folder, const QString& name, const QImage& image) {
  const QString dir = root + "/hicolor/" + folder + "/apps";
  return QDir().mkpath(dir) && image.save(dir + "/" + name, "PNG");
}

int WriteAll(const QString& root) {
  bool ok = Write(root, "32x32", "somorea.png", ProgramIcon32());
  for (int size : {16, 48, 64, 128, 256}) {
    ok = ok && Write(root, QString("%1x%1").arg(size), "somorea.png", Drawing(size));
  }
  const QString scalable = root + "/hicolor/scalable/apps";
  QFile svg(scalable + "/somorea.svg");
  ok = ok && QDir().mkpath(scalable) && svg.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
       svg.write(Svg().toUtf8()) > 0;
  if (!ok)
    std::fprintf(stderr, "somorea_icons: cannot write the icons under %s\n", qPrintable(root));
  return ok ? 0 : 1;
}

int Check() {
  if (Drawing(32) == ProgramIcon32()) return 0;
  std::fprintf(stderr,
               "somorea_icons: the drawing in packaging/icons.cpp no longer matches "
               "platform/qt/program_icon.cpp\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // No screen is needed to paint into images.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() == 2 && args[1] == "--check") return Check();
  if (args.size() == 2) return WriteAll(args[1]);
  std::fprintf(stderr, "usage: somorea_icons <output folder> | --check\n");
  return 2;
}
