#pragma once

#include <Qt>
#include <cstdint>

namespace somorea::platform::qt {

inline std::int16_t ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

inline std::int16_t ButtonsOf(Qt::MouseButtons buttons) {
  std::int16_t sum = 0;
  if (buttons & Qt::LeftButton) sum |= 1;
  if (buttons & Qt::RightButton) sum |= 2;
  if (buttons & Qt::MiddleButton) sum |= 4;
  return sum;
}

// Shift 1, Ctrl 2, Alt 4.
inline std::int16_t ShiftOf(Qt::KeyboardModifiers modifiers) {
  std::int16_t sum = 0;
  if (modifiers & Qt::ShiftModifier) sum |= 1;
  if (modifiers & Qt::ControlModifier) sum |= 2;
  if (modifiers & Qt::AltModifier) sum |= 4;
  return sum;
}

}  // namespace somorea::platform::qt
