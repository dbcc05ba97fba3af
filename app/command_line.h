// The program's command line: a start with or without photos to hang, --help, --version,
// --menu NAME, which hands an operations-menu command to the copy running in this directory,
// and --autostart on|off.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tray/menu_commands.h"

namespace somorea {

struct CommandLine {
  enum class Action { kStart, kHelp, kVersion, kMenu, kAutostart, kUsageError };
  Action action = Action::kStart;
  tray::MenuCommand menu = tray::MenuCommand::kChange;  // for kMenu
  bool autostart = false;                               // for kAutostart: on or off
  std::vector<std::string> files;                       // for kStart: photos to hang, as given
  std::string error;                                    // for kUsageError: what was wrong
};

// The arguments after the program's name. Options come first or among the files; "--" ends
// them, so that a file whose name begins with "-" can be given.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The synopsis and the options; the help adds what the program is and where photo.ini lives.
std::string UsageText();
std::string HelpText();
// The version, then the copyright and the licence.
std::string VersionText();

// Answers what needs no window: --help and --version on out (0), a wrong command line in one
// line and a pointer to --help on err (2). Nothing for a start of the program.
std::optional<int> AnswerOnTerminal(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace somorea
