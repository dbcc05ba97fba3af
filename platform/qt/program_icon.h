#pragma once

#include <QIcon>

namespace somorea::platform::qt {

// The program's 32 × 32 icon: a photo in a wooden frame.
QIcon ProgramIcon();

}  // namespace somorea::platform::qt
