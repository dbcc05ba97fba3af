// Saving the layout while the program runs: a crash, a dead display or a power cut loses at
// most the last second's change. The save is the end's own, so the file always holds what the
// end would have written at that moment.
#include "app/app.h"
#include "app/photo_ini.h"
#include "frames/photo_frame.h"

namespace somorea {

void App::KeepRecord(int slot, const std::string& text) {
  kept_[static_cast<std::size_t>(slot - 1)] =
      KeptRecord{text, Slots.ShowFlag(slot), Slots.PhotoPath(slot)};
}

std::string App::LayoutBytes() {
  std::string bytes;
  for (int n = 1; n <= kSlotCount; ++n) {
    const auto& kept = kept_[static_cast<std::size_t>(n - 1)];
    if (kept && kept->showFlag == Slots.ShowFlag(n) && kept->photoPath == Slots.PhotoPath(n)) {
      bytes += kept->text + "\r\n";
      continue;
    }
    // Reading the position of a frame that is not loaded loads it, hidden, at the window
    // system's default place; nothing shows on the screen.
    platform::FrameWindow& w = frame(n).get().window();
    photo_ini::RecordOut r;
    r.top = w.top();
    r.left = w.left();
    r.showFlag = Slots.ShowFlag(n);
    r.photoPath = Slots.PhotoPath(n);
    r.photoWidth = Slots.PhotoWidth(n);
    r.photoHeight = Slots.PhotoHeight(n);
    bytes += photo_ini::WriteRecord(r);
  }
  return bytes;
}

std::string App::SaveLayout() { return WriteLayout(LayoutBytes()); }

std::string App::WriteLayout(const std::string& bytes) {
  // Written beside the old file and put in its place in one step: a failure leaves the old
  // layout whole.
  const std::string error = desktop.replaceFile(photoIniPath(), bytes);
  if (error.empty()) saved_ = bytes;
  return error;
}

void App::LayoutChanged() {
  if (ended_) return;
  // Each change starts the wait afresh: a burst of changes is one write.
  saveTimer_->setEnabled(false);
  saveTimer_->setEnabled(true);
}

void App::FrameHung(int slot) {
  if (IsSlot(slot)) kept_[static_cast<std::size_t>(slot - 1)].reset();
  LayoutChanged();
}

void App::SaveTimer_Timer() {
  saveTimer_->setEnabled(false);
  if (ended_) return;
  for (auto& f : frames_) {
    // A frame on the move: its place is known once it is put down.
    PhotoFrame* loaded = f->ifLoaded();
    if (loaded && loaded->window().dragging()) {
      saveTimer_->setEnabled(true);
      return;
    }
  }
  const std::string bytes = LayoutBytes();
  if (saved_ && bytes == *saved_) return;
  const std::string error = WriteLayout(bytes);
  if (!error.empty()) {
    desktop.logError(
        platform::FillIn(desktop.text(platform::Ui("app", "配置を保存できませんでした。 %1: %2")),
                         {photoIniPath(), error}));
  }
}

}  // namespace somorea
