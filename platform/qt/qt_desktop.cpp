#include "platform/qt/qt_desktop.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <filesystem>

#include "platform/qt/pointer_tracker.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_frame_window.h"

namespace somorea::platform::qt {

QtDesktop::QtDesktop() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const double dpiX = screen->logicalDotsPerInchX() * screen->devicePixelRatio();
    const double dpiY = screen->logicalDotsPerInchY() * screen->devicePixelRatio();
    if (dpiX > 0) twipsPerPixelX_ = TwipsPerPixel(dpiX);
    if (dpiY > 0) twipsPerPixelY_ = TwipsPerPixel(dpiY);
  }
}

QtDesktop::~QtDesktop() { delete openDialog_; }

int QtDesktop::toPixelsX(Twips twips) const { return TwipsToPixels(twips, twipsPerPixelX_); }
int QtDesktop::toPixelsY(Twips twips) const { return TwipsToPixels(twips, twipsPerPixelY_); }
Twips QtDesktop::toTwipsX(int pixels) const { return PixelsToTwips(pixels, twipsPerPixelX_); }
Twips QtDesktop::toTwipsY(int pixels) const { return PixelsToTwips(pixels, twipsPerPixelY_); }

Point QtDesktop::cursorPosition() {
  if (!pointer_) pointer_ = std::make_unique<PointerTracker>();
  const QPoint p = pointer_->position();
  return {p.x(), p.y()};
}

PixelSize QtDesktop::availableArea() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  // In device pixels, as the frames are sized.
  const QSize area = screen->availableGeometry().size() * screen->devicePixelRatio();
  return {area.width(), area.height()};
}

std::string QtDesktop::currentDirectory() const {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}

std::unique_ptr<FrameWindow> QtDesktop::createFrame(const FrameDesign& design) {
  return std::make_unique<QtFrameWindow>(*this, design);
}

std::unique_ptr<FormWindow> QtDesktop::createForm(const FormDesign& design) {
  return std::make_unique<QtFormWindow>(*this, design);
}

void QtDesktop::endProcess() { QCoreApplication::exit(0); }

void QtDesktop::requestEnd() {
  if (ending_) return;
  ending_ = true;
  if (onEndRequest) onEndRequest();
}

}  // namespace somorea::platform::qt
