// The command line's part of a start on the real desktop: what is answered on the terminal,
// the display check, and what is handed to a copy already running in the start directory.
#pragma once

#include <optional>

#include "app/command_line.h"

namespace somorea {

class App;
namespace platform::qt {
class SingleInstance;
}

CommandLine ReadCommandLine(int argc, char** argv);

// --help, --version and a wrong command line are answered before any window or file is
// touched; without a display to open the program says so in one line. The exit code, or
// nothing when the start goes on.
std::optional<int> AnswerBeforeWindows(const CommandLine& line);

// Before anything of the start (no display opened, no photo read): hands the start to the copy
// running in this directory, a plain start asking it to show its settings window, --menu handing
// it the command. The exit code, or nothing when this start goes on as the directory's copy
// (--menu change starts the program when none runs).
std::optional<int> HandOverTo(platform::qt::SingleInstance& instance, const CommandLine& line);

// Qt has opened its display: its messages held till now go on.
void DisplayOpened();

// After Main: what --menu asks of a copy that has just started, and the photos it was handed
// (hung once the event loop runs).
void CarryOutAtStart(App& app, const CommandLine& line);

}  // namespace somorea
