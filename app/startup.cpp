// The start-up sequence.
#include <exception>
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

// A slot's stored line is let go once its restore is through; a restore that fails with a fault
// leaves it for the fault's save.
class RestoreOf {
 public:
  explicit RestoreOf(std::optional<std::string>& line) : line_(line) {}
  ~RestoreOf() {
    if (std::uncaught_exceptions() == faults_) line_.reset();
  }
  RestoreOf(const RestoreOf&) = delete;
  RestoreOf& operator=(const RestoreOf&) = delete;

 private:
  std::optional<std::string>& line_;
  const int faults_ = std::uncaught_exceptions();
};

// photo.ini as start-up reads it: nothing when there is none; of a file larger than a settings
// file of ours, the lines read whole (`cut` then says so).
std::optional<std::string> ReadLayoutFile(platform::Desktop& desktop, const std::string& path,
                                          bool& cut) {
  std::optional<std::string> bytes = desktop.readFile(path, kMaxSettingsBytes + 1);
  cut = bytes && bytes->size() > kMaxSettingsBytes;
  if (cut) {
    bytes->resize(kMaxSettingsBytes);
    const std::size_t lastLine = bytes->rfind('\n');
    bytes->resize(lastLine == std::string::npos ? 0 : lastLine + 1);
  }
  return bytes;
}

}  // namespace

platform::PixelSize App::StartSizeOf(int slot, const photo_ini::RecordIn& record) const {
  // Decoded for the size the frame is given, which is all it shows of it; a slot whose size
  // cannot be told hangs at most as large as its photo can.
  const float tx = desktop.twipsPerPixelX();
  const float ty = desktop.twipsPerPixelY();
  const platform::PixelSize box = HangingBox(tx, ty, desktop.availableArea());
  const platform::PixelSize size =
      StoredFrameSize(record.photoWidth, record.photoHeight,
                      sizeNotes_.at(static_cast<std::size_t>(slot - 1)), box, tx, ty)
          .value_or(box);
  return size.empty() ? box : size;
}

std::vector<std::pair<std::string, platform::PixelSize>> App::PhotosToHang() {
  StartDir = desktop.currentDirectory();
  ReadSizeNotes();
  bool cut = false;
  const auto records =
      photo_ini::ReadStoredFile(ReadLayoutFile(desktop, photoIniPath(), cut).value_or(""));
  std::vector<std::pair<std::string, platform::PixelSize>> photos;
  for (int n = 1; n <= kSlotCount; ++n) {
    const auto& record = records[static_cast<std::size_t>(n - 1)].record;
    if (record && record->showFlag == 1)
      photos.emplace_back(record->photoPath, StartSizeOf(n, *record));
  }
  return photos;
}

void App::Main() {
  StartDir = desktop.currentDirectory();
  // A save cut short by a kill may have left its new file beside photo.ini.
  desktop.removeSaveLeftovers(photoIniPath());
  ReadSizeNotes();

  // No file (the first run) or an unreadable one: every slot keeps its initial state.
  bool cut = false;
  std::optional<std::string> bytes = ReadLayoutFile(desktop, photoIniPath(), cut);
  // Not read whole: the file is never replaced, as that would lose what was not read.
  if (cut) saveRefusal_ = desktop.text(kNotReadWhole);
  saved_ = bytes;
  const auto records = photo_ini::ReadStoredFile(bytes.value_or(std::string()));

  for (int n = 1; n <= kSlotCount; ++n) {
    const auto& text = records[static_cast<std::size_t>(n - 1)].text;
    if (!text.empty()) unrestored_[static_cast<std::size_t>(n - 1)] = text;
  }
  layoutRead_ = true;

  std::uint8_t frameCount = 0;
  for (int n = 1; n <= kSlotCount; ++n) {
    const auto& stored = records[static_cast<std::size_t>(n - 1)];
    const RestoreOf restore(unrestored_[static_cast<std::size_t>(n - 1)]);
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
    platform::Picture picture;
    try {
      picture = desktop.loadPicture(Slots.PhotoPath(n), StartSizeOf(n, *record));
    } catch (const platform::PictureError&) {
      KeepRecord(n, stored.text);
      continue;
    }
    PhotoFrame& f = frame(n).get();
    f.window().setPicture(picture);
    f.window().setTop(static_cast<platform::Twips>(record->top));
    f.window().setLeft(static_cast<platform::Twips>(record->left));
    restoredPlaces_[static_cast<std::size_t>(n - 1)] = Place{record->top, record->left};
    f.SizeRestored();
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
