#include "platform/win32/upright.h"

namespace somorea::platform::win32 {

Pixels Upright(const Pixels& stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const int w = stored.width;
  const int h = stored.height;
  const bool swapped = orientation >= 5;
  Pixels shown{swapped ? h : w, swapped ? w : h, {}};
  shown.rows.resize(stored.rows.size());
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // The stored pixel that is seen at (x, y).
      int sx = x;
      int sy = y;
      switch (orientation) {
        case 2:  // mirrored left to right
          sx = w - 1 - x;
          break;
        case 3:  // turned half round
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 4:  // mirrored top to bottom
          sy = h - 1 - y;
          break;
        case 5:  // mirrored along the diagonal from the top-left corner
          sx = y;
          sy = x;
          break;
        case 6:  // stored turned a quarter anticlockwise: shown a quarter clockwise
          sx = y;
          sy = h - 1 - x;
          break;
        case 7:  // mirrored along the other diagonal
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        default:  // 8: stored turned a quarter clockwise
          sx = w - 1 - y;
          sy = x;
          break;
      }
      shown.rows[static_cast<std::size_t>(y) * shown.width + x] =
          stored.rows[static_cast<std::size_t>(sy) * w + sx];
    }
  }
  return shown;
}

}  // namespace somorea::platform::win32
