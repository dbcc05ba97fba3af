#include "platform/qt/command_line_start.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/qt/held_messages.h"
#include "platform/qt/single_instance.h"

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
    HoldQtMessages();
    return std::nullopt;
  }
  std::cerr << problem << "\n";
  return 1;
}

std::optional<int> HandOverTo(SingleInstance& instance, const CommandLine& line) {
  const bool menu = line.action == CommandLine::Action::kMenu;
  // Only a plain start and --menu change start the program when no copy runs.
  const bool mayRunHere = !menu || line.menu == tray::MenuCommand::kChange;
  switch (instance.claim(menu ? tray::MenuRequestLine(line.menu) : tray::ShowRequestLine(),
                         mayRunHere)) {
    case SingleInstance::Claim::kRunHere:
      return std::nullopt;
    case SingleInstance::Claim::kHandedOver:
      return 0;
    case SingleInstance::Claim::kNoCopy:
      std::cerr << "somorea: " << tray::MenuCommandName(line.menu)
                << ": no copy of the program runs in this directory\n";
      return 1;
    case SingleInstance::Claim::kNoAnswer:
      break;
  }
  std::cerr << "somorea: the copy of the program that runs in this directory does not answer\n";
  return 1;
}

void DisplayOpened() { ReleaseQtMessages(); }

void CarryOutAtStart(App& app, const CommandLine& line) {
  if (line.action == CommandLine::Action::kMenu) tray::RunMenuCommand(app, line.menu);
}

}  // namespace somorea::platform::qt
