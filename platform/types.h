// Basic values of the window-system layer: twips, handles, mouse buttons, pictures.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/picture_size.h"

namespace somorea::platform {

// All window geometry is in twips (1/1440 inch), single precision.
using Twips = float;

// The screen's twips per pixel at its dots per inch: 15 at 96 dpi, 12 at 120.
inline float TwipsPerPixel(double dotsPerInch) { return static_cast<float>(1440.0 / dotsPerInch); }

// The one conversion between twips and whole screen pixels, for every backend: to the nearest
// pixel, halves away from zero; back exactly, in double precision before the narrowing.
inline int TwipsToPixels(Twips twips, float twipsPerPixel) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel));
}
inline Twips PixelsToTwips(int pixels, float twipsPerPixel) {
  return static_cast<Twips>(pixels * static_cast<double>(twipsPerPixel));
}

// Window and icon handles are 32-bit values, as the tray record holds them.
using WindowHandle = std::uint32_t;
using IconHandle = std::uint32_t;

// Mouse buttons as the mouse handlers receive them: one button, or the sum of those held.
inline constexpr std::int16_t kLeftButton = 1;
inline constexpr std::int16_t kRightButton = 2;
inline constexpr std::int16_t kMiddleButton = 4;

// The keys held during a mouse event, as the mouse handlers' Shift receives them: their sum.
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kAltMask = 4;

// A point in screen pixels; left of or above the primary screen is negative.
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// One decoded picture. It is shared, never copied: the preview, the measuring box and a frame
// that show the same photo hold the same decoded image.
class PictureData {
 public:
  virtual ~PictureData() = default;
  // The picture's own size, upright: what its file holds once its orientation is applied.
  virtual int widthPixels() const = 0;
  virtual int heightPixels() const = 0;
  PixelSize ownSize() const { return {widthPixels(), heightPixels()}; }
  // The pixels actually kept: the own size, or less for a picture decoded at a reduced scale
  // because it is only ever shown smaller.
  virtual PixelSize keptSize() const { return ownSize(); }
  // The file it was decoded from.
  virtual std::string sourcePath() const { return {}; }
};

// An empty picture is a null pointer.
using Picture = std::shared_ptr<const PictureData>;

}  // namespace somorea::platform
