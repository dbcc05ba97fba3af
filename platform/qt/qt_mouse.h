// Qt's mouse buttons and held keys as the mouse handlers receive them.
#pragma once

#include <Qt>
#include <cstdint>

#include "platform/types.h"

namespace somorea::platform::qt {

// Takes the single button of an event; the back and forward buttons, like no button, come out as
// 0.
inline std::int16_t ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return 0;
  }
}

// Left and right held together give kLeftButton | kRightButton; other held buttons are dropped.
inline std::int16_t ButtonsOf(Qt::MouseButtons buttons) {
  std::int16_t sum = 0;
  if (buttons & Qt::LeftButton) sum |= kLeftButton;
  if (buttons & Qt::RightButton) sum |= kRightButton;
  if (buttons & Qt::MiddleButton) sum |= kMiddleButton;
  return sum;
}

// Meta and the keypad flag are dropped, so Ctrl with Meta gives kCtrlMask alone.
inline std::int16_t ShiftOf(Qt::KeyboardModifiers modifiers) {
  std::int16_t sum = 0;
  if (modifiers & Qt::ShiftModifier) sum |= kShiftMask;
  if (modifiers & Qt::ControlModifier) sum |= kCtrlMask;
  if (modifiers & Qt::AltModifier) sum |= kAltMask;
  return sum;
}

}  // namespace somorea::platform::qt
