// Follows a frame's move by the pointer until the left button is up, then says it has ended.
// The window manager's move gives the program no events of its own, so the button is asked of
// the X server a few times a second while the move lasts.
#pragma once

#include <QTimer>
#include <functional>

namespace somorea::platform::qt {

class DragWatch {
 public:
  explicit DragWatch(std::function<void()> onEnd);
  // A move begins; nothing when one is under way.
  void begin();
  bool active() const { return poll_.isActive(); }

 private:
  std::function<void()> onEnd_;
  QTimer poll_;
};

}  // namespace somorea::platform::qt
