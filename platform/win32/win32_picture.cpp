/*
 * Turns an image file into a GDI bitmap no larger than its display needs, and paints such bitmaps.
 * A load first tries a JPEG decode straight to the kept size; if that yields no bitmap, GDI+ reads
 * the whole file, turns it upright, scales it and flattens it onto the background. Both routes end
 * in a Win32Picture that owns the bitmap and remembers the upright full size beside the kept one.
 * The drawing functions read only the kept pixels, through a temporary memory DC.
 */
#include "platform/win32/win32_picture.h"

#include <gdiplus.h>
#include <wincodec.h>

#include <cstring>
#include <memory>

#include "platform/win32/text.h"
#include "platform/win32/wic_decode.h"

namespace somorea::platform::win32 {

namespace gp = Gdiplus::DllExports;

PictureDecoder::PictureDecoder() {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  IWICImagingFactory* imaging = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&imaging)))) {
    imaging_ = imaging;
  }
}

// Loaded pictures hold plain GDI bitmaps and no GDI+ objects, so they may outlive the decoder.
PictureDecoder::~PictureDecoder() {
  if (imaging_) imaging_->Release();
  if (token_) Gdiplus::GdiplusShutdown(token_);
}

namespace {

// The turn that shows a photo upright, from its EXIF orientation (1 to 8).
Gdiplus::RotateFlipType UprightTurn(int orientation) {
  switch (orientation) {
    case 2:
      return Gdiplus::RotateNoneFlipX;
    case 3:
      return Gdiplus::Rotate180FlipNone;
    case 4:
      return Gdiplus::RotateNoneFlipY;
    case 5:
      return Gdiplus::Rotate90FlipX;
    case 6:
      return Gdiplus::Rotate90FlipNone;
    case 7:
      return Gdiplus::Rotate270FlipX;
    case 8:
      return Gdiplus::Rotate270FlipNone;
    // Orientation 1 and values outside 1 to 8 leave the pixels as stored.
    default:
      return Gdiplus::RotateNoneFlipNone;
  }
}

// The picture drawn smoothly into a new bitmap of the kept size, on the background.
Gdiplus::GpBitmap* Scaled(Gdiplus::GpImage* image, PixelSize kept, Gdiplus::ARGB background) {
  Gdiplus::GpBitmap* scaled = nullptr;
  // With stride 0 and no pixel pointer, GDI+ allocates the pixels itself and frees them with the
  // bitmap.
  if (gp::GdipCreateBitmapFromScan0(kept.width, kept.height, 0, PixelFormat32bppARGB, nullptr,
                                    &scaled) != Gdiplus::Ok) {
    return nullptr;
  }
  Gdiplus::GpGraphics* graphics = nullptr;
  if (gp::GdipGetImageGraphicsContext(scaled, &graphics) != Gdiplus::Ok) {
    gp::GdipDisposeImage(scaled);
    return nullptr;
  }
  gp::GdipGraphicsClear(graphics, background);
  gp::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
  // Samples at pixel centres; the default offset would shift the scaled picture by half a pixel.
  gp::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
  const Gdiplus::Status drawn =
      gp::GdipDrawImageRectI(graphics, image, 0, 0, kept.width, kept.height);
  gp::GdipDeleteGraphics(graphics);
  if (drawn != Gdiplus::Ok) {
    gp::GdipDisposeImage(scaled);
    return nullptr;
  }
  return scaled;
}

}  // namespace

namespace {

// A device-independent bitmap of the pixels, top row first.
HBITMAP BitmapOfPixels(const Pixels& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  // A negative height makes row 0 the top one; a positive height would show the picture upside
  // down.
  info.bmiHeader.biHeight = -pixels.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  // Rows of 32-bit pixels need no padding, so one copy fills the bitmap.
  std::memcpy(bits, pixels.rows.data(), pixels.rows.size() * sizeof pixels.rows[0]);
  return bitmap;
}

}  // namespace

Picture PictureDecoder::load(const std::string& path, PixelSize shownWithin, int orientation,
                             COLORREF background, Path way) const {
  if (way == Path::kScaled) {
    if (const auto decoded =
            DecodeScaledJpeg(imaging_, Wide(path), shownWithin, orientation, kDecodablePixels)) {
      if (HBITMAP bitmap = BitmapOfPixels(decoded->kept)) {
        return std::make_shared<Win32Picture>(bitmap, decoded->own.width, decoded->own.height,
                                              PixelSize{decoded->kept.width, decoded->kept.height},
                                              path);
      }
    }
  }
  Gdiplus::GpBitmap* image = nullptr;
  // The bitmap is made from the decoder at once, so the file is not kept open.
  if (gp::GdipCreateBitmapFromFile(Wide(path).c_str(), &image) != Gdiplus::Ok || !image) {
    throw PictureError("not a picture that the system can read");
  }
  // Frees the GDI+ bitmap on each later exit, throws included.
  std::unique_ptr<Gdiplus::GpBitmap, decltype(&gp::GdipDisposeImage)> owner(image,
                                                                            gp::GdipDisposeImage);
  // Pixels, not the physical size that the file's resolution would give.
  UINT width = 0;
  UINT height = 0;
  gp::GdipGetImageWidth(image, &width);
  gp::GdipGetImageHeight(image, &height);
  // Multiplied as double because a 32-bit product can wrap: 65536 x 65536 would give 0 and pass.
  // 16384 x 16384 is exactly the limit and is accepted.
  if (static_cast<double>(width) * height > kDecodablePixels) {
    throw PictureTooLarge(static_cast<int>(width), static_cast<int>(height));
  }
  const Gdiplus::RotateFlipType turn = UprightTurn(orientation);
  if (turn != Gdiplus::RotateNoneFlipNone) {
    gp::GdipImageRotateFlip(image, turn);
    // Quarter turns swap the sides: a 4000 x 3000 file with orientation 6 is 3000 x 4000 from here
    // on.
    gp::GdipGetImageWidth(image, &width);
    gp::GdipGetImageHeight(image, &height);
  }
  const PixelSize own{static_cast<int>(width), static_cast<int>(height)};
  // COLORREF keeps red in its low byte, ARGB keeps blue there: 0x000080FF becomes 0xFFFF8000, with
  // full alpha.
  const Gdiplus::ARGB argb = 0xFF000000u | (GetRValue(background) << 16) |
                             (GetGValue(background) << 8) | GetBValue(background);
  // Only the pixels that are shown are kept.
  const PixelSize kept = FitInside(own, shownWithin);
  if (kept != own && !kept.empty()) {
    // The reset disposes the unscaled bitmap, so image must not be used after it. If scaling
    // fails, the full-size bitmap stays and the load goes on.
    if (Gdiplus::GpBitmap* scaled = Scaled(image, kept, argb)) owner.reset(scaled);
  }
  UINT keptWidth = 0;
  UINT keptHeight = 0;
  // Measured from the bitmap itself, since it may still be full size; keptSize() must match the
  // real pixels, as drawing copies by it.
  gp::GdipGetImageWidth(owner.get(), &keptWidth);
  gp::GdipGetImageHeight(owner.get(), &keptHeight);
  HBITMAP bitmap = nullptr;
  // A size that could not be read is still 0 and ends here too. The conversion blends transparent
  // parts onto argb.
  if (width == 0 || height == 0 ||
      gp::GdipCreateHBITMAPFromBitmap(owner.get(), &bitmap, argb) != Gdiplus::Ok || !bitmap) {
    throw PictureError("the picture could not be decoded");
  }
  return std::make_shared<Win32Picture>(
      bitmap, own.width, own.height,
      PixelSize{static_cast<int>(keptWidth), static_cast<int>(keptHeight)}, path);
}

void DrawPicture(HDC dc, const Picture& picture, int x, int y) {
  HBITMAP bitmap = BitmapOf(picture);
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const PixelSize kept = picture->keptSize();
  BitBlt(dc, x, y, kept.width, kept.height, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before the next draw, as it can be selected into only one
  // DC at a time.
  SelectObject(memory, old);
  DeleteDC(memory);
}

void StretchPicture(HDC dc, const Picture& picture, const RECT& to) {
  HBITMAP bitmap = BitmapOf(picture);
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SetStretchBltMode(dc, HALFTONE);
  // HALFTONE needs the brush origin set again after the mode is chosen, or the brush pattern can
  // be misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  const PixelSize kept = picture->keptSize();
  // The source is the kept pixels, so a target larger than keptSize() enlarges the reduced picture
  // and regains no detail.
  StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, memory, 0, 0, kept.width,
             kept.height, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace somorea::platform::win32
