#include "platform/qt/qt_desktop.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/posix/qt_paths.h"
#include "platform/qt/hover_clock.h"
#include "platform/qt/picture_prefetch.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_language.h"
#include "platform/qt/qt_timer.h"
#include "platform/x11/pointer_tracker.h"

namespace somorea::platform::qt {

QtDesktop::QtDesktop()
    // The ticks rest only once the tracker tells of every move of the pointer.
    : hoverClock_(
          std::make_unique<HoverClock>([this] { return pointer_ && pointer_->hearsMoves(); })) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const double dpiX = screen->logicalDotsPerInchX() * screen->devicePixelRatio();
    const double dpiY = screen->logicalDotsPerInchY() * screen->devicePixelRatio();
    if (dpiX > 0) twipsPerPixelX_ = TwipsPerPixel(dpiX);
    if (dpiY > 0) twipsPerPixelY_ = TwipsPerPixel(dpiY);
  }
}

QtDesktop::~QtDesktop() {
  delete openDialog_;
  delete textWindow_;
  // Before Qt goes: a decode may still run.
  dialogPrefetch_.reset();
  prefetch_.reset();
}

int QtDesktop::toPixelsX(Twips twips) const { return TwipsToPixels(twips, twipsPerPixelX_); }
int QtDesktop::toPixelsY(Twips twips) const { return TwipsToPixels(twips, twipsPerPixelY_); }
Twips QtDesktop::toTwipsX(int pixels) const { return PixelsToTwips(pixels, twipsPerPixelX_); }
Twips QtDesktop::toTwipsY(int pixels) const { return PixelsToTwips(pixels, twipsPerPixelY_); }

Point QtDesktop::cursorPosition() {
  if (!pointer_) {
    pointer_ = std::make_unique<PointerTracker>();
    pointer_->onMayHaveMoved = [this] { hoverClock_->pointerMoved(); };
    pointer_->heedEveryMove(hoverClock_->everyMoveWanted());
    hoverClock_->onEveryMoveWantedChanged = [this](bool on) {
      if (pointer_) pointer_->heedEveryMove(on);
    };
  }
  const QPoint p = pointer_->position();
  return {p.x(), p.y()};
}

void QtDesktop::pointerMayHaveMoved() {
  if (pointer_) pointer_->invalidate();
  // The hover clock may be resting: the ticks must see the pointer's new place, at once where
  // a frame wants that.
  hoverClock_->pointerMoved();
}

PixelSize QtDesktop::availableArea() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  // In device pixels, as the frames are sized.
  const QSize area = screen->availableGeometry().size() * screen->devicePixelRatio();
  return {area.width(), area.height()};
}

std::string QtDesktop::currentDirectory() const { return CurrentDirectory(); }

std::unique_ptr<FrameWindow> QtDesktop::createFrame(const FrameDesign& design) {
  return std::make_unique<QtFrameWindow>(*this, design);
}

std::unique_ptr<FormWindow> QtDesktop::createForm(const FormDesign& design) {
  return std::make_unique<QtFormWindow>(*this, design);
}

void QtDesktop::prefetchPictures(const std::vector<std::pair<std::string, PixelSize>>& pictures) {
  // A few decodes side by side; the user-interface thread takes any not yet begun when it gets
  // to them.
  constexpr unsigned int kMostWorkers = 4;
  prefetch_ = std::make_unique<PicturePrefetch>(
      pictures, std::min(kMostWorkers, std::max(1u, std::thread::hardware_concurrency())), true);
}

void QtDesktop::endPrefetch() {
  prefetch_.reset();
#ifdef __GLIBC__
  // The workers' decoders worked in heaps of their own, now unused: back to the system.
  malloc_trim(0);
#endif
}

std::unique_ptr<Timer> QtDesktop::createTimer() { return std::make_unique<QtPlainTimer>(); }

// Every loop ends, a message box's own too.
void QtDesktop::endProcess(int exitCode) { QCoreApplication::exit(exitCode); }

void QtDesktop::laterStart(const std::string& stamp) {
  // A stamp that does not read as a time is no stamp: the window comes up as for a start
  // without one.
  bool read = false;
  const std::uint32_t time = QString::fromStdString(stamp).toUInt(&read);
  startTime_ = read ? time : 0;
}

void QtDesktop::fail(std::exception_ptr error) {
  if (onFault) {
    onFault(error);
  } else {
    QCoreApplication::exit(3);
  }
}

void QtDesktop::requestEnd() {
  if (onEndRequest) onEndRequest();
}

}  // namespace somorea::platform::qt
