// Writes the program's icon for the desktop's icon theme: each size is the drawing that the
// program shows in its windows and tray at that size (platform/qt/program_icon.cpp), and the SVG
// the same shapes on their 32-unit grid. `--check` compares the program's icon at each size with
// the theme's picture and fails when the two have drifted apart.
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

using somorea::platform::qt::ProgramIconImage;
using namespace somorea::platform::qt::icon_shapes;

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

// The theme's sizes, those of trays (22, 24) among them.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

int WriteAll(const QString& root) {
  bool ok = true;
  for (int size : kSizes) {
    ok = ok && Write(root, QString("%1x%1").arg(size), "somorea.png", ProgramIconImage(size));
  }
  const QString scalable = root + "/hicolor/scalable/apps";
  QFile svg(scalable + "/somorea.svg");
  ok = ok && QDir().mkpath(scalable) && svg.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
       svg.write(Svg().toUtf8()) > 0;
  if (!ok)
    std::fprintf(stderr, "somorea_icons: cannot write the icons under %s\n", qPrintable(root));
  return ok ? 0 : 1;
}

// The program's own icon at each of the theme's sizes is the theme's picture, pixel for pixel.
int Check() {
  const QIcon icon = somorea::platform::qt::ProgramIcon();
  for (int size : kSizes) {
    const QImage shown =
        icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shown != ProgramIconImage(size)) {
      std::fprintf(stderr, "somorea_icons: the program's icon at %d x %d is not the drawing\n",
                   size, size);
      return 1;
    }
  }
  return 0;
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
