// Start at log-in on a freedesktop desktop: an entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart) that runs somorea-launch, as the menu entry does.
#pragma once

#include <string>

namespace somorea::platform::qt {

// Where the entry lives.
std::string AutostartEntryPath();
// The entry's text: somorea-launch beside this program (or on PATH when there is none).
std::string AutostartEntryText(const std::string& launcher);
// Whether the entry is there and not hidden (an entry with Hidden=true is turned off).
bool AutostartEntryPresent();
// Writes or removes the entry: "" when done, else what went wrong.
std::string SetAutostartEntry(bool on);

}  // namespace somorea::platform::qt
