// Whether the program can open its display, told before Qt tries (Qt would end the process).
#pragma once

#include <string>

namespace somorea::platform::qt::x11 {

// One line saying why the program cannot open its display, or "" when it can (or when Qt is
// to use a platform other than X11, which Qt itself then checks).
std::string DisplayProblem();

}  // namespace somorea::platform::qt::x11
