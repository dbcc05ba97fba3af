// The hang ("写真を飾る") and remove ("写真を外す") buttons.
#include "app/app.h"
#include "frames/photo_frame.h"
#include "settings_window/form1.h"

namespace somorea {

void Form1::Command2_Click() {
  ApplyEnabledStates(EnabledEvent::kHang);
  window_->hide();
  const int n = app_.CurrentSlot;
  if (!IsSlot(n)) return;
  PhotoFrame& frame = app_.frame(n).get();
  frame.Hang(Image1->picture());  // the preview's own decoded picture
  frame.window().show();
  app_.SlotChangedByUser(n);
}

void Form1::Command3_Click() {
  ApplyEnabledStates(EnabledEvent::kRemove);
  window_->hide();
  app_.UnloadFrames();
  app_.LayoutChanged();
}

}  // namespace somorea
