// The real desktop: a Qt application and the window-system layer on it. No Qt header leaks out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace somorea::platform::qt {

class QtApplication {
 public:
  QtApplication(int& argc, char** argv);
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  Desktop& desktop();
  // The photos the start-up sequence is about to load, each for the size it loads it for:
  // decoded ahead on other threads while the start goes on.
  void decodeAhead(const std::vector<std::pair<std::string, PixelSize>>& photos);
  // Runs the message loop until the program ends; the process's exit code.
  int exec();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs `work` on the user-interface thread once the message loop runs.
void RunOnceEventLoopRuns(std::function<void()> work);

}  // namespace somorea::platform::qt
