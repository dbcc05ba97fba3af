// Whether the hover ticks may rest while the pointer is away from every window of the program.
//
// A hover tick decides from whether the pointer lies inside a frame, and a frame is a window of
// ours. While the pointer is outside every one of our windows, moving on elsewhere changes no
// decision; the X server tells when it enters one of them (EnterNotify on the window), so
// nothing need wake until then. That holds only where each window of ours shows wherever it
// lies: a window of someone else stacked above it and over it takes the pointer's entry there,
// and the frame beneath would not hear of it. A window of ours above another of ours is heard
// of itself, as long as it covers all of the overlap.
//
// Pure: the windows' places in root pixels and the root's children in stacking order are handed
// in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace somorea::platform::qt::far_rest {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
  }
  Rect grown(int by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
  Rect intersected(const Rect& r) const {
    const int left = std::max(x, r.x);
    const int top = std::max(y, r.y);
    const int right = std::min(x + width, r.x + r.width);
    const int bottom = std::min(y + height, r.y + r.height);
    return {left, top, right - left, bottom - top};
  }
};

// A child of the root window, in the root's stacking order (bottom first).
struct Stacked {
  Rect rect;
  bool viewable = false;
};

// A window of ours: where it is, and which of the root's children holds it (itself, or the
// window manager's frame around it); `top` past the end of the stack when none was found.
struct Ours {
  Rect rect;
  std::size_t top = 0;
};

// The pointer (px, py) is more than `margin` pixels from every window of ours, and every entry
// into one of them is heard.
inline bool MayRest(int px, int py, const std::vector<Ours>& ours,
                    const std::vector<Stacked>& stack, int margin) {
  if (ours.empty()) return false;
  for (const Ours& window : ours) {
    if (window.rect.grown(margin).contains(px, py)) return false;
    if (window.top >= stack.size()) return false;
  }
  for (const Ours& window : ours) {
    for (std::size_t j = window.top + 1; j < stack.size(); ++j) {
      if (!stack[j].viewable) continue;
      const Rect overlap = window.rect.intersected(stack[j].rect);
      if (overlap.empty()) continue;
      const bool heard = std::any_of(ours.begin(), ours.end(), [&](const Ours& other) {
        return other.top == j && other.rect.contains(overlap);
      });
      if (!heard) return false;
    }
  }
  return true;
}

}  // namespace somorea::platform::qt::far_rest
