// The program's command line: a start without options, --help, --version and --menu NAME,
// which hands an operations-menu command to the copy running in this directory.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tray/menu_commands.h"

namespace somorea {

struct CommandLine {
  enum class Action { kStart, kHelp, kVersion, kMenu, kUsageError };
  Action action = Action::kStart;
  tray::MenuCommand menu = tray::MenuCommand::kChange;  // for kMenu
  std::string error;                                    // for kUsageError: what was wrong
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The synopsis and the options; the help adds what the program is and where photo.ini lives.
std::string UsageText();
std::string HelpText();
std::string VersionText();

// Answers what needs no window: --help and --version on out (0), a wrong command line with
// the usage on err (2). Nothing for a start of the program.
std::optional<int> AnswerOnTerminal(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace somorea
