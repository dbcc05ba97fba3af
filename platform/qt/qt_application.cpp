#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QFont>
#include <vector>

#include "platform/qt/end_signals.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"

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

}  // namespace

struct QtApplication::Impl {
  Impl(int& argc, char** argv) : application(PrepareEnvironment(argc), argv) {}
  QApplication application;
  std::unique_ptr<QtDesktop> desktop;
};

QtApplication::QtApplication(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
  RestoreScaleVariables();
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("somorea");
  QApplication::setFont(JapaneseFont({"ＭＳ Ｐゴシック", 9, false}));
  // Message boxes and the file dialog carry the program's icon too.
  QApplication::setWindowIcon(ProgramIcon());
  impl_->desktop = std::make_unique<QtDesktop>();
  QtDesktop* desktop = impl_->desktop.get();
  WatchEndSignals([desktop] { desktop->requestEnd(); });
  // The session ending (log-out, shut-down) ends the program in order, as the close box does.
  QObject::connect(&impl_->application, &QGuiApplication::commitDataRequest, desktop,
                   [desktop](QSessionManager&) { desktop->requestEnd(); });
  QObject::connect(&impl_->application, &QCoreApplication::aboutToQuit, desktop,
                   [desktop] { desktop->requestEnd(); });
}

QtApplication::~QtApplication() = default;

Desktop& QtApplication::desktop() { return *impl_->desktop; }

int QtApplication::exec() { return QApplication::exec(); }

}  // namespace somorea::platform::qt
