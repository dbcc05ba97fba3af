// rss_floor: the resident memory of a bare Qt Widgets program that does what ours must do before
// any photo: five frameless top-level windows of 1024 x 768 without backing stores (their faces
// a plain colour the X server paints), a tray icon, the same libraries loaded. The memory
// yardstick beside ours and feh's: what the program cannot go below while it is on Qt.
//   rss_floor [SECONDS [COLOURS]]
//       prints rss_kb and xpix_kb (the pixmaps the X server holds for it) after SECONDS
//       (default 1) once the windows are shown. With COLOURS (RRGGBB, comma-separated, one a
//       window) the windows' backgrounds are those colours,
//       painted by the X server as the program's faces are: the start-up yardstick for
//       xprobe startup, everything but the photos.
#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "xres.h"

namespace {

class Frame : public QWidget {
 public:
  Frame() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// The window's background a plain colour, which the server paints.
void SetBackground(QWidget& window, const QString& rrggbb) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || rrggbb.isEmpty()) return;
  const std::uint32_t pixel = rrggbb.toUInt(nullptr, 16);
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_change_window_attributes(x11->connection(), id, XCB_CW_BACK_PIXEL, &pixel);
  xcb_clear_area(x11->connection(), 0, id, 0, 0, 0, 0);
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const QStringList colours = argc > 2 ? QString::fromLatin1(argv[2]).split(',') : QStringList();
  std::vector<std::unique_ptr<Frame>> frames;
  for (int i = 0; i < 5; ++i) {
    frames.push_back(std::make_unique<Frame>());
    frames.back()->setGeometry(16 + (i % 3) * 1040, 16 + (i / 3) * 800, 1024, 768);
    if (i < colours.size()) SetBackground(*frames.back(), colours[i]);
    frames.back()->show();
  }
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  QSystemTrayIcon tray{QIcon(icon)};
  tray.show();
  QTimer::singleShot(static_cast<int>(seconds * 1000), [] {
    std::printf("rss_kb=%ld\nxpix_kb=%ld\n", RssKb(), bench::ServerPixmapKb(getpid()));
    std::fflush(stdout);
    QCoreApplication::quit();
  });
  return QApplication::exec();
}
