#include "app/command_line.h"

#include <string_view>

#include "app/version.h"

namespace somorea {

namespace {

constexpr std::string_view kMenuOption = "--menu";

CommandLine Wrong(std::string error) {
  return {CommandLine::Action::kUsageError, tray::MenuCommand::kChange, std::move(error)};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  bool help = false;
  bool version = false;
  std::optional<tray::MenuCommand> menu;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == kMenuOption || arg.substr(0, kMenuOption.size() + 1) == "--menu=") {
      std::string_view name;
      if (arg == kMenuOption) {
        if (i + 1 == args.size()) return Wrong("--menu needs a command");
        name = args[++i];
      } else {
        name = arg.substr(kMenuOption.size() + 1);
      }
      if (menu) return Wrong("--menu is given twice");
      menu = tray::MenuCommandNamed(name);
      if (!menu) return Wrong("unknown menu command '" + std::string(name) + "'");
    } else if (!arg.empty() && arg[0] == '-') {
      return Wrong("unknown option '" + std::string(arg) + "'");
    } else {
      return Wrong("unexpected argument '" + std::string(arg) + "'");
    }
  }
  if (help) return {CommandLine::Action::kHelp, tray::MenuCommand::kChange, ""};
  if (version) return {CommandLine::Action::kVersion, tray::MenuCommand::kChange, ""};
  if (menu) return {CommandLine::Action::kMenu, *menu, ""};
  return {};
}

std::string UsageText() {
  return "Usage: somorea [--menu COMMAND]\n"
         "       somorea --help | --version\n"
         "\n"
         "  --menu COMMAND  hand an operations-menu command to the copy running in this\n"
         "                  directory, which carries it out as its menu would (a command\n"
         "                  its menu offers greyed does nothing):\n"
         "                    change   写真の変更    show the settings window\n"
         "                    remove   写真を外す    take all photos down\n"
         "                    release  手前表示解除  release the frames pinned on top\n"
         "                    exit     終了          save the layout and end\n"
         "                  With no copy running, 'change' starts the program here.\n"
         "                  The copy the desktop menu started takes them from\n"
         "                  'somorea-launch --menu COMMAND'.\n"
         "  -h, --help      show this help and exit\n"
         "  --version       show the version and exit\n";
}

std::string HelpText() {
  return "ソモレア (somorea) hangs up to five photos on the desktop as borderless frames.\n"
         "Without options it starts in the current directory; the settings window and the\n"
         "tray icon's operations menu are in Japanese in a Japanese session, else in English.\n"
         "\n" +
         UsageText() +
         "\n"
         "The layout is kept in photo.ini in the start directory: five lines, one for each\n"
         "slot (whether to show it at the next start, the picture file, the frame's place and\n"
         "size in twips). It is written when the program ends and read at the next start.\n"
         "The desktop menu starts the program in ~/.config/somorea ($XDG_CONFIG_HOME/somorea),\n"
         "so that photo.ini lives there. The help menu's 使い方 opens help.txt from the start\n"
         "directory, or else the installed one. Starting the program again in the same\n"
         "directory shows the running copy's settings window.\n"
         "See somorea(1).\n";
}

std::string VersionText() { return std::string("somorea (ソモレア) ") + SOMOREA_VERSION + "\n"; }

std::optional<int> AnswerOnTerminal(const CommandLine& line, std::ostream& out, std::ostream& err) {
  switch (line.action) {
    case CommandLine::Action::kHelp:
      out << HelpText();
      return 0;
    case CommandLine::Action::kVersion:
      out << VersionText();
      return 0;
    case CommandLine::Action::kUsageError:
      err << "somorea: " << line.error << "\n\n" << UsageText();
      return 2;
    case CommandLine::Action::kStart:
    case CommandLine::Action::kMenu:
      break;
  }
  return std::nullopt;
}

}  // namespace somorea
