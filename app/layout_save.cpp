// Saving the layout while the program runs: a crash, a dead display or a power cut loses at
// most the last second's change. The save is the end's own, so the file always holds what the
// end would have written at that moment.
#include "app/app.h"
#include "app/photo_ini.h"
#include "frames/photo_frame.h"

namespace somorea {

void App::KeepRecord(int slot, const std::string& text) {
  kept_[static_cast<std::size_t>(slot - 1)] = text;
}

std::string App::LayoutBytes() {
  std::string bytes;
  for (int n = 1; n <= kSlotCount; ++n) {
    // Only a fault during Main finds a slot not yet restored: what it holds is not the record's.
    if (const auto& line = unrestored_[static_cast<std::size_t>(n - 1)]) {
      bytes += *line + "\r\n";
      continue;
    }
    const auto& kept = kept_[static_cast<std::size_t>(n - 1)];
    if (kept) {
      bytes += *kept + "\r\n";
      continue;
    }
    // Reading the position of a frame that is not loaded loads it, hidden, at the window
    // system's default place; nothing shows on the screen.
    platform::FrameWindow& w = frame(n).get().window();
    photo_ini::RecordOut r;
    r.top = w.top();
    r.left = w.left();
    const auto& restored = restoredPlaces_[static_cast<std::size_t>(n - 1)];
    const float tx = desktop.twipsPerPixelX();
    const float ty = desktop.twipsPerPixelY();
    if (restored &&
        platform::TwipsToPixels(r.top, ty) ==
            platform::TwipsToPixels(static_cast<platform::Twips>(restored->top), ty) &&
        platform::TwipsToPixels(r.left, tx) ==
            platform::TwipsToPixels(static_cast<platform::Twips>(restored->left), tx)) {
      r.top = static_cast<float>(restored->top);
      r.left = static_cast<float>(restored->left);
    }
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
  if (!saveRefusal_.empty()) return saveRefusal_;
  const std::string error = desktop.replaceFile(photoIniPath(), bytes);
  if (error.empty()) {
    saved_ = bytes;
    SaveSizeNotes();
  }
  return error;
}

void App::LayoutChanged() {
  if (ended_) return;
  // The wait runs from the first change not yet saved, and later changes never put it off:
  // changes in quick succession are one write, yet a steady stream of them is saved each
  // second. A change made while a failed save waits to be tried again is tried a second later.
  if (saveTimer_->enabled() && saveTimer_->interval() == kEarlySaveDelay) return;
  saveTimer_->setEnabled(false);
  saveTimer_->setInterval(kEarlySaveDelay);
  saveTimer_->setEnabled(true);
}

void App::SlotChangedByUser(int slot) {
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
  saveTimer_->setInterval(kEarlySaveDelay);
  const std::string bytes = LayoutBytes();
  if (saved_ && bytes == *saved_) {
    SaveSizeNotes();  // what the sizes stand for may be known better than before
    return;
  }
  const std::string error = WriteLayout(bytes);
  if (error.empty()) {
    saveFailure_.clear();
    return;
  }
  // Tried again on its own (a full disk, a folder mounted again), said once for each new
  // failure rather than at every try.
  if (error != saveFailure_) {
    desktop.logError(
        platform::FillIn(desktop.text(platform::Ui("app", "配置を保存できませんでした。 %1: %2")),
                         {photoIniPath(), error}));
  }
  saveFailure_ = error;
  saveTimer_->setInterval(kSaveRetryDelay);
  saveTimer_->setEnabled(true);
}

}  // namespace somorea
