/*
 * Turns the program's arguments into one CommandLine and supplies the texts for the answers given
 * on the terminal. ParseCommandLine first walks the arguments, gathering options and files, and
 * then settles on a single action once all have been seen. A mistake is not thrown but returned as
 * a CommandLine with the action kUsageError, which AnswerOnTerminal later prints. Actions that
 * need more than printed text pass through AnswerOnTerminal as an empty result, which tells the
 * caller to go on.
 */
#include "app/command_line.h"

#include <string_view>

#include "app/version.h"

namespace somorea {

namespace {

// The error messages and the usage text spell these names out again, so a renamed option has to be
// changed there too.
constexpr std::string_view kMenuOption = "--menu";
constexpr std::string_view kAutostartOption = "--autostart";

CommandLine Wrong(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::move(error);
  return line;
}

// An option's value: "--name VALUE" or "--name=VALUE". Nothing when arg is not the option;
// an empty optional inside when the value is missing.
std::optional<std::optional<std::string_view>> ValueOf(std::string_view option,
                                                       const std::vector<std::string>& args,
                                                       std::size_t& i) {
  // The result has two layers: the outer one says whether arg is this option, the inner one
  // whether a value came with it. The views point into args, which must outlive them.
  const std::string_view arg = args[i];
  if (arg == option) {
    if (i + 1 == args.size()) return std::optional<std::string_view>{};
    // Moves the caller's index onto the value, so that the loop's own step passes it. For "--menu
    // exit" at i = 0, i becomes 1 and parsing resumes at 2. The next argument is taken whatever it
    // looks like, even if it begins with "-".
    return std::optional<std::string_view>{args[++i]};
  }
  // The character after the name must be "=", so "--menus" does not match "--menu". For
  // "--menu=exit" the name has 6 characters, arg[6] is "=" and the value starts at 7. "--menu="
  // yields an empty value, which is not the same as a missing one.
  if (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
      arg[option.size()] == '=') {
    return std::optional<std::string_view>{arg.substr(option.size() + 1)};
  }
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  std::optional<tray::MenuCommand> menu;
  std::optional<bool> autostart;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The test for an empty argument comes before arg[0] is read. After "--" everything lands
    // here, so "-a.jpg" becomes a file, while an empty name is still refused. A lone "-" before
    // "--" is no file and ends up as an unknown option.
    if (optionsEnded || arg.empty() || arg[0] != '-') {
      if (arg.empty()) return Wrong("an empty file name");
      files.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      // Help and version are only noted here, so a mistake anywhere in the arguments, even after
      // --help, still gives a usage error.
      version = true;
    } else if (const auto value = ValueOf(kMenuOption, args, i)) {
      if (!*value) return Wrong("option '--menu' needs a command");
      // menu is filled only by a known command, so a second --menu is refused even when it repeats
      // the same command.
      if (menu) return Wrong("option '--menu' is given twice");
      menu = tray::MenuCommandNamed(**value);
      if (!menu) return Wrong("unknown menu command '" + std::string(**value) + "'");
    } else if (const auto onOff = ValueOf(kAutostartOption, args, i)) {
      if (!*onOff) return Wrong("option '--autostart' needs 'on' or 'off'");
      if (autostart) return Wrong("option '--autostart' is given twice");
      if (**onOff != "on" && **onOff != "off") {
        return Wrong("option '--autostart' takes 'on' or 'off', not '" + std::string(**onOff) +
                     "'");
      }
      autostart = **onOff == "on";
    } else {
      return Wrong("unknown option '" + std::string(arg) + "'");
    }
  }
  CommandLine line;
  // Help outranks version, and both outrank the checks on combinations below: "--help --menu exit
  // a.jpg" shows the help instead of complaining about the photo.
  if (help) {
    line.action = CommandLine::Action::kHelp;
  } else if (version) {
    line.action = CommandLine::Action::kVersion;
  } else if ((menu || autostart) && !files.empty()) {
    // With files and both options present, this message names --menu, because the files are
    // checked before the clash between the two options.
    return Wrong("photos to hang cannot go with '--" + std::string(menu ? "menu" : "autostart") +
                 "'");
  } else if (menu && autostart) {
    return Wrong("options '--menu' and '--autostart' cannot go together");
  } else if (menu) {
    line.action = CommandLine::Action::kMenu;
    line.menu = *menu;
  } else if (autostart) {
    line.action = CommandLine::Action::kAutostart;
    line.autostart = *autostart;
  } else {
    // The action keeps its default, kStart; no arguments at all give a plain start with an empty
    // list.
    line.files = std::move(files);
  }
  return line;
}

std::string UsageText() {
  return "Usage: somorea [PHOTO...]\n"
         "       somorea --menu COMMAND\n"
         "       somorea --autostart on|off\n"
         "       somorea --help | --version\n"
         "\n"
         "  PHOTO...        hang these pictures, each in the first free slot, checked\n"
         "                  as the settings window's 写真を選択 checks a choice; a copy\n"
         "                  already running in this directory hangs them\n"
         "  --menu COMMAND  hand an operations-menu command to the copy running in this\n"
         "                  directory, which carries it out as its menu would (a command\n"
         "                  its menu offers greyed does nothing):\n"
         "                    change   写真の変更    show the settings window\n"
         "                    remove   写真を外す    take all photos down\n"
         "                    release  手前表示解除  release the frames pinned on top\n"
         "                    exit     終了          save the layout and end\n"
         "                  With no copy running, 'change' starts the program here.\n"
         "                  The copy the desktop menu started takes them from\n"
         "                  'somorea-launch --menu COMMAND'. Needs no display.\n"
         "  --autostart on|off\n"
         "                  start somorea-launch at log-in, or no longer (the settings\n"
         "                  window's ログイン時に起動); needs no display\n"
         "  -h, --help      show this help and exit\n"
         "  --version       show the version and exit\n"
         "  --              end the options: every later argument is a photo\n";
}

std::string HelpText() {
  // UsageText is embedded whole, so the description of an option is edited there and not here.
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
         "On Wayland the program runs through XWayland, which the desktop must offer.\n"
         "See somorea(1).\n";
}

std::string VersionText() {
  // The first literal is made a std::string because + cannot join two string literals.
  return std::string("somorea (ソモレア) ") + SOMOREA_VERSION + "\n" + SOMOREA_COPYRIGHT +
         "\n"
         "License: MIT (Expat) <https://opensource.org/license/mit>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The returned number is the process's exit code. The usage error goes to err, so that output
// piped from out stays free of it.
std::optional<int> AnswerOnTerminal(const CommandLine& line, std::ostream& out, std::ostream& err) {
  switch (line.action) {
    case CommandLine::Action::kHelp:
      out << HelpText();
      return 0;
    case CommandLine::Action::kVersion:
      out << VersionText();
      return 0;
    case CommandLine::Action::kUsageError:
      err << "somorea: " << line.error << "\nTry 'somorea --help' for more information.\n";
      return 2;
    // These are listed instead of covered by a default, so that a compiler can warn when a new
    // action has no case here.
    case CommandLine::Action::kStart:
    case CommandLine::Action::kMenu:
    case CommandLine::Action::kAutostart:
      break;
  }
  return std::nullopt;
}

}  // namespace somorea
