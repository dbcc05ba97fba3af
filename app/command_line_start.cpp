#include "app/command_line_start.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix/autostart.h"
#include "platform/posix/held_messages.h"
#include "platform/posix/single_instance.h"
#include "platform/posix/start_folder.h"
#include "platform/qt/qt_application.h"
#include "platform/x11/x11_activation.h"
#include "platform/x11/x11_display.h"

namespace somorea {

using platform::qt::SingleInstance;
namespace x11 = platform::qt::x11;

namespace {

int SetStartAtLogInOnTerminal(bool on) {
  const std::string error = platform::qt::SetAutostartEntry(on);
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
  // The photos are named from where the start was asked for.
  const std::filesystem::path base = platform::qt::StartedFrom();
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
  const auto request = [&]() -> std::string {
    if (photos) return tray::OpenRequestLine(line.files.front());
    if (menu) return tray::MenuRequestLine(line.menu);
    const std::uint32_t now = x11::ServerTime();
    return tray::ShowRequestLine(now != 0 ? std::to_string(now) : std::string());
  };
  switch (instance.claim(request, mayRunHere)) {
    case SingleInstance::Claim::kRunHere: {
      // Only the copy needs the display: a command handed over works without one (over SSH).
      const std::string problem = x11::DisplayProblem();
      if (!problem.empty()) {
        std::cerr << problem << "\n";
        return 1;
      }
      platform::qt::HoldQtMessages();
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

void DisplayOpened() { platform::qt::ReleaseQtMessages(); }

void CarryOutAtStart(App& app, const CommandLine& line) {
  if (line.action == CommandLine::Action::kMenu) tray::RunMenuCommand(app, line.menu);
  if (line.files.empty()) return;
  // Once the event loop runs, when this copy also listens for later starts: a refused photo's
  // message then waits for OK without turning a later start into a second copy.
  platform::qt::RunOnceEventLoopRuns([&app, files = line.files] {
    for (const std::string& file : files) tray::OpenPhoto(app, file);
  });
}

}  // namespace somorea
