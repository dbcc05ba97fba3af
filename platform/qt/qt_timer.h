// A plain timer of the program's own (the layout's save delay): a QTimer, unlike the frames'
// hover timers, which share the hover clock.
#pragma once

#include <QTimer>

#include "platform/controls.h"

namespace somorea::platform::qt {

class QtPlainTimer : public Timer {
 public:
  QtPlainTimer();
  void setEnabled(bool enabled) override;
  bool enabled() const override { return timer_.isActive(); }
  void setInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
  int interval() const override { return timer_.interval(); }

 private:
  QTimer timer_;
};

}  // namespace somorea::platform::qt
