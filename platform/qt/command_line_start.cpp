#include "platform/qt/command_line_start.h"

#include <xcb/xcb.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/qt/single_instance.h"
#include "platform/qt/x11_activation.h"

namespace somorea::platform::qt {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One line saying why the program cannot open its display, or "" when it can (or when Qt is
// to use a platform other than X11, which Qt itself then checks).
std::string DisplayProblem() {
  std::string platform = Environment("QT_QPA_PLATFORM");
  platform = platform.substr(0, platform.find(':'));
  const std::string display = Environment("DISPLAY");
  if (platform.empty()) {
    if (display.empty() && !Environment("WAYLAND_DISPLAY").empty()) return "";
    platform = "xcb";
  }
  if (platform != "xcb") return "";
  if (display.empty()) {
    return "somorea: no display to show the photos on (DISPLAY is not set); start it in a "
           "desktop session";
  }
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (!failed) return "";
  return "somorea: cannot open the X display '" + display +
         "' (is the desktop session running, and is DISPLAY right?)";
}

// While Qt opens its display, its messages are held back: when it cannot (a platform other
// than X11 that does not start), one line says so in place of Qt's abort; once it has, the
// held messages go on as usual.
struct HeldMessage {
  QtMsgType type;
  const char* file;  // Qt's context points at static texts
  int line;
  const char* function;
  const char* category;
  QString text;
};
QtMessageHandler g_qtHandler = nullptr;
std::vector<HeldMessage>* g_held = nullptr;

void HoldWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!g_held) {
    g_qtHandler(type, context, text);
    return;
  }
  if (type == QtFatalMsg) {
    std::string platform = Environment("QT_QPA_PLATFORM");
    if (platform.empty()) platform = "the default";
    std::cerr << "somorea: no display to show the photos on (Qt's platform " << platform
              << " did not start)\n";
    std::_Exit(1);
  }
  g_held->push_back({type, context.file, context.line, context.function, context.category, text});
}

void DisplayOpened() {
  if (!g_held) return;
  std::vector<HeldMessage> held = std::move(*g_held);
  delete g_held;
  g_held = nullptr;
  for (const HeldMessage& m : held) {
    g_qtHandler(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
  }
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

std::optional<int> AnswerBeforeWindows(const CommandLine& line) {
  if (const auto code = AnswerOnTerminal(line, std::cout, std::cerr)) return code;
  const std::string problem = DisplayProblem();
  if (problem.empty()) {
    g_held = new std::vector<HeldMessage>;
    g_qtHandler = qInstallMessageHandler(HoldWhileOpening);
    return std::nullopt;
  }
  std::cerr << problem << "\n";
  return 1;
}

std::optional<int> HandOverTo(SingleInstance& instance, const CommandLine& line) {
  DisplayOpened();
  const bool menu = line.action == CommandLine::Action::kMenu;
  // The running copy brings its window to the front on this start's account: the time stamp
  // says when the user started it.
  std::string show;
  if (!menu) {
    const std::uint32_t now = x11::ServerTime();
    show = tray::ShowRequestLine(now != 0 ? std::to_string(now) : std::string());
  }
  if (instance.handOver(menu ? tray::MenuRequestLine(line.menu) : show)) {
    return 0;
  }
  if (!menu || line.menu == tray::MenuCommand::kChange) return std::nullopt;
  std::cerr << "somorea: " << tray::MenuCommandName(line.menu)
            << ": no copy of the program runs in this directory\n";
  return 1;
}

void CarryOutAtStart(App& app, const CommandLine& line) {
  if (line.action == CommandLine::Action::kMenu) tray::RunMenuCommand(app, line.menu);
}

}  // namespace somorea::platform::qt
