// A decoded picture on Win32: a device-independent bitmap, upright, of the picture's own pixel
// size or smaller where it is only shown smaller.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"

struct IWICImagingFactory;

namespace somorea::platform::win32 {

class Win32Picture : public PictureData {
 public:
  Win32Picture(HBITMAP bitmap, int width, int height, PixelSize kept, std::string path)
      : bitmap_(bitmap), width_(width), height_(height), kept_(kept), path_(std::move(path)) {}
  ~Win32Picture() override { DeleteObject(bitmap_); }
  Win32Picture(const Win32Picture&) = delete;
  Win32Picture& operator=(const Win32Picture&) = delete;

  int widthPixels() const override { return width_; }
  int heightPixels() const override { return height_; }
  PixelSize keptSize() const override { return kept_; }
  std::string sourcePath() const override { return path_; }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
  int width_;
  int height_;
  PixelSize kept_;
  std::string path_;
};

// The bitmap of a picture, or null for an empty one.
inline HBITMAP BitmapOf(const Picture& picture) {
  return picture ? static_cast<const Win32Picture&>(*picture).bitmap() : nullptr;
}

// The system decodes every picture whole; more than 2^28 pixels (a gigabyte) is not asked of it.
inline constexpr double kDecodablePixels = 268435456.0;

// The system's picture decoder (GDI+: BMP, JPEG, GIF and more), started once per process.
class PictureDecoder {
 public:
  PictureDecoder();
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // How a picture is decoded: a JPEG at the kept size through the imaging component, anything
  // else (and a JPEG it cannot read) whole through GDI+; or everything whole through GDI+, as
  // the benchmark compares.
  enum class Path { kScaled, kWhole };

  // The first frame of the file, turned upright by its EXIF orientation (1 to 8), transparent
  // parts on the given background, keeping FitInside(its size, shownWithin) pixels. Throws
  // PictureError, PictureTooLarge.
  Picture load(const std::string& path, PixelSize shownWithin, int orientation, COLORREF background,
               Path way = Path::kScaled) const;

 private:
  ULONG_PTR token_ = 0;
  IWICImagingFactory* imaging_ = nullptr;  // the imaging component, for scaled JPEG decodes
};

// Draws a picture's kept pixels one to one at (x, y), or stretched smoothly to the rectangle.
void DrawPicture(HDC dc, const Picture& picture, int x, int y);
void StretchPicture(HDC dc, const Picture& picture, const RECT& to);

}  // namespace somorea::platform::win32
