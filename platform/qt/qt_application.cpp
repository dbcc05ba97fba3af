#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QFont>

#include "platform/qt/end_signals.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"

namespace somorea::platform::qt {

namespace {

// The program lays itself out in whole device pixels (twips over the screen's twips per
// pixel); Qt's own scaling would blur the photos. X11 is the only session type that gives
// global positions, the pointer and keep-above: under Wayland the program runs on XWayland.
int& PrepareEnvironment(int& argc) {
  if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  return argc;
}

// Every handler of the program runs inside notify(): an error that leaves one ends up here
// instead of unwinding through Qt, which cannot carry it.
class ProgramApplication : public QApplication {
 public:
  using QApplication::QApplication;
  QtDesktop* desktop = nullptr;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      if (desktop) desktop->fail(error.what());
    } catch (...) {
      if (desktop) desktop->fail("不明なエラー");
    }
    return false;
  }
};

}  // namespace

struct QtApplication::Impl {
  Impl(int& argc, char** argv) : application(PrepareEnvironment(argc), argv) {}
  ProgramApplication application;
  std::unique_ptr<QtDesktop> desktop;
};

QtApplication::QtApplication(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("somorea");
  QApplication::setFont(JapaneseFont({"ＭＳ Ｐゴシック", 9, false}));
  // Message boxes and the file dialog carry the program's icon too.
  QApplication::setWindowIcon(ProgramIcon());
  impl_->desktop = std::make_unique<QtDesktop>();
  QtDesktop* desktop = impl_->desktop.get();
  impl_->application.desktop = desktop;
  WatchEndSignals([desktop] { desktop->requestEnd(); });
  // The session ending (log-out, shut-down) ends the program in order, as the close box does.
  QObject::connect(&impl_->application, &QGuiApplication::commitDataRequest, desktop,
                   [desktop](QSessionManager&) { desktop->requestEnd(); });
  QObject::connect(&impl_->application, &QCoreApplication::aboutToQuit, desktop,
                   [desktop] { desktop->requestEnd(); });
}

QtApplication::~QtApplication() { impl_->application.desktop = nullptr; }

Desktop& QtApplication::desktop() { return *impl_->desktop; }

int QtApplication::exec() { return QApplication::exec(); }

bool QtApplication::guard(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    impl_->desktop->fail(error.what());
  } catch (...) {
    impl_->desktop->fail("不明なエラー");
  }
  return false;
}

}  // namespace somorea::platform::qt
