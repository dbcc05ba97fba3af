// The shut-down sequence.
#include <array>

#include "app/app.h"
#include "app/photo_ini.h"
#include "frames/photo_frame.h"

namespace somorea {

void App::Form_QueryUnload(std::int16_t& /*cancel*/, std::int16_t /*unloadMode*/) {
  std::array<photo_ini::RecordOut, kSlotCount> records;
  for (int n = 1; n <= kSlotCount; ++n) {
    // Reading the position of a frame that is not loaded loads it, hidden, at the window
    // system's default place; nothing shows on the screen.
    platform::FrameWindow& w = frame(n).get().window();
    photo_ini::RecordOut& r = records[static_cast<std::size_t>(n - 1)];
    r.top = w.top();
    r.left = w.left();
    r.showFlag = Slots.ShowFlag(n);
    r.photoPath = Slots.PhotoPath(n);
    r.photoWidth = Slots.PhotoWidth(n);
    r.photoHeight = Slots.PhotoHeight(n);
  }
  // Written beside the old file and put in its place in one step: a failure leaves the old
  // layout whole. The program still ends in order.
  const std::string path = photoIniPath();
  const std::string error = desktop.replaceFile(path, photo_ini::WriteFile(records));
  if (!error.empty()) {
    desktop.messageBox("配置を保存できませんでした。\n" + path + "\n" + error,
                       platform::kMessageBoxCritical, kProgramTitle);
  }
  UnloadFrames();
  RemoveTrayIcon();
}

}  // namespace somorea
