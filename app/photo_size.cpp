#include "app/photo_size.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/numbers.h"

namespace somorea {

namespace {

constexpr int kSmallestShortSide = 32;
constexpr double kNotchFactor = 1.1;
constexpr double kNotch = 120;

}  // namespace

int LargestSide(float twipsPerPixel) {
  return static_cast<int>(32767.0 / static_cast<double>(twipsPerPixel)) - 2;
}

PixelSize HangingBox(float twipsPerPixelX, float twipsPerPixelY, PixelSize available) {
  PixelSize box{LargestSide(twipsPerPixelX), LargestSide(twipsPerPixelY)};
  if (!available.empty()) {
    box.width = std::min(box.width, available.width);
    box.height = std::min(box.height, available.height);
  }
  return box;
}

PixelSize HangingSize(PixelSize picture, float twipsPerPixelX, float twipsPerPixelY,
                      PixelSize available) {
  return platform::FitInside(picture, HangingBox(twipsPerPixelX, twipsPerPixelY, available));
}

PixelSize SmallestSize(PixelSize picture, PixelSize hanging) {
  if (picture.empty()) return picture;
  if (std::min(hanging.width, hanging.height) <= kSmallestShortSide) return hanging;
  const double w = picture.width;
  const double h = picture.height;
  if (picture.width <= picture.height) {
    return {kSmallestShortSide, static_cast<int>(std::lround(kSmallestShortSide * h / w))};
  }
  return {static_cast<int>(std::lround(kSmallestShortSide * w / h)), kSmallestShortSide};
}

PixelSize WheelSize(PixelSize frame, PixelSize picture, PixelSize hanging, int turn) {
  if (picture.empty() || frame.empty()) return frame;
  // The scale the frame shows its picture at now, with its whole picture in view.
  const double scale = std::min(static_cast<double>(frame.width) / picture.width,
                                static_cast<double>(frame.height) / picture.height);
  const double wanted = scale * std::pow(kNotchFactor, turn / kNotch);
  const PixelSize next{static_cast<int>(std::lround(picture.width * wanted)),
                       static_cast<int>(std::lround(picture.height * wanted))};
  const PixelSize smallest = SmallestSize(picture, hanging);
  if (next.width >= hanging.width || next.height >= hanging.height) return hanging;
  if (next.width <= smallest.width || next.height <= smallest.height) return smallest;
  return next;
}

bool IsWheelSize(PixelSize frame, PixelSize picture, PixelSize hanging) {
  if (picture.empty() || frame.empty()) return false;
  if (!frame.within(hanging) || !SmallestSize(picture, hanging).within(frame)) return false;
  // Each side is rounded to a whole pixel, so the cross products differ by at most half a
  // pixel of each side of the picture.
  const long long skew = static_cast<long long>(frame.width) * picture.height -
                         static_cast<long long>(frame.height) * picture.width;
  return 2 * std::llabs(skew) <= static_cast<long long>(picture.width) + picture.height;
}

std::optional<std::int16_t> StoredSide(int pixels, float twipsPerPixel) {
  return ToInteger16(static_cast<float>((pixels + 2) * static_cast<double>(twipsPerPixel)));
}

int FrameSide(double stored, float twipsPerPixel) {
  return static_cast<int>(std::lround(stored / static_cast<double>(twipsPerPixel))) - 2;
}

SizeNote NoteOf(std::int16_t photoWidth, std::int16_t photoHeight, PixelSize size,
                PixelSize hanging) {
  return {photoWidth, photoHeight, size == hanging ? PixelSize{} : size};
}

namespace {

// Whole decimal numbers separated by single spaces, and nothing else.
std::optional<std::vector<int>> ReadNumbers(std::string_view text) {
  std::vector<int> numbers;
  while (!text.empty()) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    numbers.push_back(value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty()) break;
    if (text.front() != ' ' || text.size() == 1) return std::nullopt;
    text.remove_prefix(1);
  }
  return numbers;
}

std::optional<SizeNote> ReadNote(std::string_view text) {
  const auto numbers = ReadNumbers(text);
  if (!numbers || (numbers->size() != 2 && numbers->size() != 4)) return std::nullopt;
  const auto& n = *numbers;
  const auto width = ToInteger16(n[0]);
  const auto height = ToInteger16(n[1]);
  if (!width || !height) return std::nullopt;
  SizeNote note{*width, *height, {}};
  if (n.size() == 4) {
    if (n[2] <= 0 || n[3] <= 0) return std::nullopt;
    note.wheel = {n[2], n[3]};
  }
  return note;
}

}  // namespace

std::string WriteSizeNotes(const SizeNotes& notes) {
  std::string text;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (i != 0) text += ';';
    const auto& note = notes[i];
    if (!note) continue;
    text += std::to_string(note->photoWidth) + ' ' + std::to_string(note->photoHeight);
    if (!note->wheel.empty()) {
      text += ' ' + std::to_string(note->wheel.width) + ' ' + std::to_string(note->wheel.height);
    }
  }
  return text;
}

SizeNotes ReadSizeNotes(std::string_view text) {
  SizeNotes notes;
  for (auto& note : notes) {
    const std::size_t end = std::min(text.find(';'), text.size());
    note = ReadNote(text.substr(0, end));
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
  return notes;
}

namespace {

// Whether the sizes are those of a picture hanging at `hanging`, stored at one dpi of the
// usual range (48 to 480): the twips per pixel that give each side overlap.
bool FittedAtSomeDpi(std::int16_t photoWidth, std::int16_t photoHeight, PixelSize hanging) {
  if (hanging.empty()) return false;
  const double w = hanging.width + 2;
  const double h = hanging.height + 2;
  const double low = std::max({(photoWidth - 0.5) / w, (photoHeight - 0.5) / h, 1440.0 / 480});
  const double high = std::min({(photoWidth + 0.5) / w, (photoHeight + 0.5) / h, 1440.0 / 48});
  return low <= high;
}

}  // namespace

std::optional<PixelSize> StoredFrameSize(std::int16_t photoWidth, std::int16_t photoHeight,
                                         const std::optional<SizeNote>& note, PixelSize hanging,
                                         float twipsPerPixelX, float twipsPerPixelY) {
  if (note && note->photoWidth == photoWidth && note->photoHeight == photoHeight) {
    // A wheel size larger than the photo now hangs (a smaller screen) gives way to that.
    return note->wheel.empty() || !note->wheel.within(hanging) ? hanging : note->wheel;
  }
  const PixelSize size{FrameSide(photoWidth, twipsPerPixelX),
                       FrameSide(photoHeight, twipsPerPixelY)};
  // Sizes written at this dpi come back to the same numbers; most written at another do not,
  // and those that do are mostly larger than the photo hangs.
  const bool here = StoredSide(size.width, twipsPerPixelX) == photoWidth &&
                    StoredSide(size.height, twipsPerPixelY) == photoHeight;
  if (here && size.within(hanging)) return size;
  if (FittedAtSomeDpi(photoWidth, photoHeight, hanging)) return hanging;
  // Larger than the photo and no fitted size at any dpi: made so by hand.
  if (here) return size;
  return std::nullopt;
}

PixelSize KeptSize(const std::optional<PixelSize>& stored, PixelSize picture, PixelSize hanging) {
  if (stored && IsWheelSize(*stored, picture, hanging)) return *stored;
  return hanging;
}

PixelSize RestoredSize(const std::optional<PixelSize>& stored, PixelSize hanging) {
  if (!stored || stored->empty()) return hanging;
  return *stored;
}

}  // namespace somorea
