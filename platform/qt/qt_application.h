// The real desktop: a Qt application and the window-system layer on it. No Qt header leaks out.
#pragma once

#include <memory>

#include "platform/desktop.h"

namespace somorea::platform::qt {

class QtApplication {
 public:
  QtApplication(int& argc, char** argv);
  ~QtApplication();
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  Desktop& desktop();
  // Runs the message loop until the program ends; the process's exit code.
  int exec();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace somorea::platform::qt
