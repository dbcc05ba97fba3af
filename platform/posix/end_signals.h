// SIGTERM, SIGINT and SIGHUP (a log-out, kill, Ctrl+C) become an end request on the UI thread:
// the handler only writes a byte to a pipe that the message loop watches.
#pragma once

#include <functional>

namespace somorea::platform::qt {

void WatchEndSignals(std::function<void()> onSignal);

// Whether an end signal came that the message loop has yet to hear: work that keeps the UI
// thread (a picture's decode) stops for it.
bool EndSignalPending();

}  // namespace somorea::platform::qt
