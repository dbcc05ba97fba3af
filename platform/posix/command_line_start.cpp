#include "platform/posix/command_line_start.h"

#include <xcb/xcb.h>

#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix/autostart.h"
#include "platform/posix/held_messages.h"
#include "platform/posix/single_instance.h"
#include "platform/x11/x11_activation.h"

namespace somorea::platform::qt {

namespace {

// Set by somorea-launch to the folder it was started in, before it moves into the program's.
constexpr const char* kCallerDirVariable = "SOMOREA_CALLER_DIR";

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
  const bool wayland = !Environment("WAYLAND_DISPLAY").empty();
  if (platform.empty()) platform = "xcb";
  if (platform != "xcb") return "";
  // The frames need global positions, the pointer and keep-above, which only X11 gives: on
  // Wayland that is XWayland, and a session without it has no DISPLAY.
  if (display.empty() && wayland) {
    return "somorea: no X display to show the photos on: somorea needs XWayland, which this "
           "Wayland session does not run (DISPLAY is not set); install xwayland or turn it on";
  }
  if (display.empty()) {
    return "somorea: no display to show the photos on (DISPLAY is not set); start it in a "
           "desktop session";
  }
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (!failed) return "";
  return "somorea: cannot open the X display '" + display + "' (" +
         (wayland ? "on Wayland somorea needs XWayland: is it running, and is DISPLAY right?)"
                  : "is the desktop session running, and is DISPLAY right?)");
}

// The start directory, as the program's desktop names it.
std::string CurrentDirectory() {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}

int SetStartAtLogInOnTerminal(bool on) {
  const std::string error = SetAutostartEntry(on);
  if (error.empty()) return 0;
  std::cerr << "somorea: cannot turn " << (on ? "on" : "off") << " the start at log-in: " << error
            << "\n";
  return 1;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  CommandLine line = ParseCommandLine(args);
  // The photos are named from where the start was asked for: somorea-launch has moved into
  // the program's folder by then and says where it was.
  std::filesystem::path base = Environment(kCallerDirVariable);
  ::unsetenv(kCallerDirVariable);
  if (!base.is_absolute()) base = CurrentDirectory();
  for (std::string& file : line.files) {
    if (!std::filesystem::path(file).is_absolute()) file = (base / file).string();
  }
  return line;
}

std::optional<int> AnswerBeforeWindows(const CommandLine& line) {
  if (const auto code = AnswerOnTerminal(line, std::cout, std::cerr)) return code;
  if (line.action == CommandLine::Action::kAutostart)
    return SetStartAtLogInOnTerminal(line.autostart);
  return std::nullopt;
}

std::optional<int> HandOverTo(SingleInstance& instance, const CommandLine& line) {
  const bool menu = line.action == CommandLine::Action::kMenu;
  const bool photos = !menu && !line.files.empty();
  // Only a plain start, photos to open and --menu change start the program when no copy runs.
  const bool mayRunHere = !menu || line.menu == tray::MenuCommand::kChange;
  // A plain start's running copy brings its window to the front on this start's account: the
  // time stamp says when the user started it.
  std::string request;
  if (photos) {
    request = tray::OpenRequestLine(line.files.front());
  } else if (menu) {
    request = tray::MenuRequestLine(line.menu);
  } else {
    const std::uint32_t now = x11::ServerTime();
    request = tray::ShowRequestLine(now != 0 ? std::to_string(now) : std::string());
  }
  switch (instance.claim(request, mayRunHere)) {
    case SingleInstance::Claim::kRunHere: {
      // Only the copy needs the display: a command handed over works without one (over SSH).
      const std::string problem = DisplayProblem();
      if (!problem.empty()) {
        std::cerr << problem << "\n";
        return 1;
      }
      HoldQtMessages();
      return std::nullopt;
    }
    case SingleInstance::Claim::kHandedOver:
      // Each further photo in a request of its own, in order; the running copy hangs them.
      for (std::size_t i = 1; photos && i < line.files.size(); ++i) {
        instance.handOverMore(tray::OpenRequestLine(line.files[i]));
      }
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
  if (line.files.empty()) return;
  // Once the event loop runs, when this copy also listens for later starts: a refused photo's
  // message then waits for OK without turning a later start into a second copy.
  QTimer::singleShot(0, [&app, files = line.files] {
    for (const std::string& file : files) tray::OpenPhoto(app, file);
  });
}

}  // namespace somorea::platform::qt
