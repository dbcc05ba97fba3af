#include "platform/qt/qt_application.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QTimer>
#include <vector>

#include "platform/posix/end_signals.h"
#include "platform/posix/regular_file.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_language.h"

namespace somorea::platform::qt {

namespace {

// Qt's scaling variables, which desktops and users set (Plasma writes QT_SCREEN_SCALE_FACTORS
// when a scale is chosen). The program lays itself out in whole device pixels from the screen's
// dpi alone (twips over the screen's twips per pixel): a Qt scale would change the frames'
// sizes and places, the stored sizes and the settings window.
constexpr const char* kScaleVariables[] = {
    "QT_ENABLE_HIGHDPI_SCALING",       "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",         "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DEVICE_PIXEL_RATIO"};

struct SavedVariable {
  const char* name;
  bool set;
  QByteArray value;
};

// Qt reads them once, as the application starts; what the program starts (the opener of
// help.txt) gets them back as the desktop set them.
std::vector<SavedVariable>& SavedScaleVariables() {
  static std::vector<SavedVariable> saved;
  return saved;
}

// X11 is the only session type that gives global positions, the pointer and keep-above: under
// Wayland the program runs on XWayland.
int& PrepareEnvironment(int& argc) {
#ifdef __GLIBC__
  // Pictures are big blocks that come and go: each in memory of its own, given back to the
  // system when it goes. (Left to itself, malloc raises this bound to the size of the first
  // picture let go, and later pictures stay in its heaps after they are freed.)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // A file-size limit fails a write with its error instead of ending the program.
  IgnoreFileSizeSignal();
  for (const char* name : kScaleVariables) {
    SavedScaleVariables().push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qunsetenv(name);
  }
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  return argc;
}

void RestoreScaleVariables() {
  for (const SavedVariable& v : SavedScaleVariables()) {
    if (v.set) {
      qputenv(v.name, v.value);
    } else {
      qunsetenv(v.name);
    }
  }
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
    } catch (...) {
      if (desktop) desktop->fail(std::current_exception());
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
  RestoreScaleVariables();
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("somorea");
  UseUserLanguage();
  QApplication::setFont(JapaneseFont({"ＭＳ Ｐゴシック", 9, false}));
  // Message boxes and the file dialog carry the program's icon too. Given once the event loop
  // runs, when the start-up sequence has shown its frames: every window then gets the icon in
  // all its sizes (350 KB for the X server each), which would otherwise go with each frame's
  // window ahead of its map.
  QTimer::singleShot(0, [] { QApplication::setWindowIcon(ProgramIcon()); });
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

void QtApplication::decodeAhead(const std::vector<std::pair<std::string, PixelSize>>& photos) {
  // The photos decode on other threads from here on, while this thread goes on with Qt's
  // start. The first window shown makes Qt's accessibility bridge connect to the session bus
  // and wait for it (tens of milliseconds where the bus must first be started); asked for now,
  // that wait overlaps the decodes instead of following them. What the start-up sequence has
  // not taken once the event loop runs is let go.
  QtDesktop* desktop = impl_->desktop.get();
  desktop->prefetchPictures(photos);
  QAccessible::isActive();
  QTimer::singleShot(0, desktop, [desktop] { desktop->endPrefetch(); });
}

void RunOnceEventLoopRuns(std::function<void()> work) { QTimer::singleShot(0, std::move(work)); }

QtApplication::~QtApplication() { impl_->application.desktop = nullptr; }

Desktop& QtApplication::desktop() { return *impl_->desktop; }

int QtApplication::exec() { return QApplication::exec(); }

}  // namespace somorea::platform::qt
