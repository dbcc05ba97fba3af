/*
 * Polls the left button on a repeating timer, which begin starts and the first tick to find the
 * button up stops.
 */
#include "platform/x11/drag_watch.h"

#include "platform/x11/x11_window_state.h"

namespace somorea::platform::qt {

namespace {

constexpr int kPollInterval = 50;  // ms

}  // namespace

DragWatch::DragWatch(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
  poll_.setInterval(kPollInterval);
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    if (x11::LeftButtonDown()) return;
    // Stopped first, so that onEnd_ finds active() false and may call begin() again.
    poll_.stop();
    if (onEnd_) onEnd_();
  });
}

void DragWatch::begin() {
  if (!poll_.isActive()) poll_.start();
}

}  // namespace somorea::platform::qt
