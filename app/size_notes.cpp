// What the stored sizes of photo.ini stand for, kept beside it in the user's somorea.conf: a
// size in twips means other pixels at another dpi, and photo.ini has no field to say which.
#include <cstdio>

#include "app/app.h"

namespace somorea {

namespace {

constexpr const char* kSizeNotesSection = "PhotoSizes";

// A name of safe characters for any path: other bytes as "_" and two hex digits.
std::string SettingName(const std::string& path) {
  std::string name;
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    if (plain) {
      name += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02X", c);
      name += hex;
    }
  }
  return name;
}

}  // namespace

std::string App::sizeNotesName() const { return SettingName(photoIniPath()); }

void App::ReadSizeNotes() {
  savedSizeNotes_ = desktop.userSetting(kSizeNotesSection, sizeNotesName());
  sizeNotes_ = somorea::ReadSizeNotes(savedSizeNotes_.value_or(std::string()));
}

void App::SaveSizeNotes() {
  const std::string text = WriteSizeNotes(sizeNotes_);
  if (savedSizeNotes_ == text) return;
  desktop.setUserSetting(kSizeNotesSection, sizeNotesName(), text);
  savedSizeNotes_ = text;
}

std::optional<platform::PixelSize> App::StoredSizeOf(int slot, platform::PixelSize hanging) {
  return StoredFrameSize(Slots.PhotoWidth(slot), Slots.PhotoHeight(slot),
                         sizeNotes_.at(static_cast<std::size_t>(slot - 1)), hanging,
                         desktop.twipsPerPixelX(), desktop.twipsPerPixelY());
}

void App::StoreSize(int slot, platform::PixelSize size, platform::PixelSize hanging,
                    bool newPhoto) {
  std::int16_t& width = Slots.PhotoWidth(slot);
  std::int16_t& height = Slots.PhotoHeight(slot);
  if (newPhoto || StoredSizeOf(slot, hanging) != size) {
    const auto w = StoredSide(size.width, desktop.twipsPerPixelX());
    const auto h = StoredSide(size.height, desktop.twipsPerPixelY());
    if (!w || !h) return;
    width = *w;
    height = *h;
  }
  sizeNotes_.at(static_cast<std::size_t>(slot - 1)) = NoteOf(width, height, size, hanging);
}

}  // namespace somorea
