// The folder a start was asked from, which the photos on its command line are named from.
#pragma once

#include <string>

namespace somorea::platform::qt {

// somorea-launch moves into the program's folder and says where it was started in
// (SOMOREA_CALLER_DIR, let go of once read, so that nothing the program starts inherits it); a
// start without it was asked from the current directory.
std::string StartedFrom();

}  // namespace somorea::platform::qt
