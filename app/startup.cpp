// The start-up sequence.
#include <optional>

#include "app/app.h"
#include "app/photo_ini.h"
#include "app/photo_size.h"
#include "frames/photo_frame.h"
#include "settings_window/form1.h"

namespace somorea {

namespace {

// photo.ini is five short lines; anything beyond this is not a settings file of ours.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

}  // namespace

void App::Main() {
  StartDir = desktop.currentDirectory();

  // No file (the first run) or an unreadable one: every slot keeps its initial state.
  const std::optional<std::string> bytes = desktop.readFile(photoIniPath(), kMaxSettingsBytes);
  saved_ = bytes;
  const auto records = photo_ini::ReadStoredFile(bytes.value_or(std::string()));

  std::uint8_t frameCount = 0;
  for (int n = 1; n <= kSlotCount; ++n) {
    const auto& stored = records[static_cast<std::size_t>(n - 1)];
    const auto& record = stored.record;
    if (!record) {
      // A slot that cannot be read whole keeps its initial state, and its line is written back
      // as it stands unless the slot is given a photo or a mark.
      if (!stored.text.empty()) KeepRecord(n, stored.text);
      continue;
    }
    Slots.ShowFlag(n) = record->showFlag;
    Slots.PhotoPath(n) = record->photoPath;
    Slots.PhotoWidth(n) = record->photoWidth;
    Slots.PhotoHeight(n) = record->photoHeight;
    if (record->showFlag != 1) continue;

    // A marked picture that is gone (a disk not plugged in) or is no picture: no frame, and the
    // whole record, its place too, goes back as it was read.
    // Decoded for the size the frame is given, which is all it shows of it; a slot never
    // measured hangs at most as large as the size fields hold.
    const float tx = desktop.twipsPerPixelX();
    const float ty = desktop.twipsPerPixelY();
    platform::PixelSize size{FrameSide(Slots.PhotoWidth(n), tx),
                             FrameSide(Slots.PhotoHeight(n), ty)};
    if (size.empty()) size = {LargestSide(tx), LargestSide(ty)};
    platform::Picture picture;
    try {
      picture = desktop.loadPicture(Slots.PhotoPath(n), size);
    } catch (const platform::PictureError&) {
      KeepRecord(n, stored.text);
      continue;
    }
    PhotoFrame& f = frame(n).get();
    f.window().setPicture(picture);
    f.window().setTop(static_cast<platform::Twips>(record->top));
    f.window().setLeft(static_cast<platform::Twips>(record->left));
    f.SizeByRule();
    f.window().show();
    ++frameCount;
  }

  Form1& settings = form1().get();
  const platform::WindowHandle hWnd = settings.window().hWnd();
  const platform::IconHandle hIcon = settings.window().icon();
  AddTrayIcon(hWnd, hIcon, desktop.text(kProgramTitle));
  if (frameCount != 0) {
    settings.window().setVisible(false);
  } else {
    settings.window().show();
  }
  settings.menu->setVisible(false);
}

}  // namespace somorea
