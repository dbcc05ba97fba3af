#include "platform/win32/win32_picture.h"

#include <gdiplus.h>

#include <memory>

#include "platform/win32/text.h"

namespace somorea::platform::win32 {

namespace gp = Gdiplus::DllExports;

PictureDecoder::PictureDecoder() {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

PictureDecoder::~PictureDecoder() {
  if (token_) Gdiplus::GdiplusShutdown(token_);
}

Picture PictureDecoder::load(const std::string& path, COLORREF background) const {
  Gdiplus::GpBitmap* image = nullptr;
  // The bitmap is made from the decoder at once, so the file is not kept open.
  if (gp::GdipCreateBitmapFromFile(Wide(path).c_str(), &image) != Gdiplus::Ok || !image) {
    throw PictureError("not a picture that the system can read");
  }
  std::unique_ptr<Gdiplus::GpBitmap, decltype(&gp::GdipDisposeImage)> owner(image,
                                                                            gp::GdipDisposeImage);
  // Pixels, not the physical size that the file's resolution would give.
  UINT width = 0;
  UINT height = 0;
  gp::GdipGetImageWidth(image, &width);
  gp::GdipGetImageHeight(image, &height);
  HBITMAP bitmap = nullptr;
  const Gdiplus::ARGB argb = 0xFF000000u | (GetRValue(background) << 16) |
                             (GetGValue(background) << 8) | GetBValue(background);
  if (width == 0 || height == 0 ||
      gp::GdipCreateHBITMAPFromBitmap(image, &bitmap, argb) != Gdiplus::Ok || !bitmap) {
    throw PictureError("the picture could not be decoded");
  }
  return std::make_shared<Win32Picture>(bitmap, static_cast<int>(width), static_cast<int>(height),
                                        path);
}

void DrawPicture(HDC dc, const Picture& picture, int x, int y) {
  HBITMAP bitmap = BitmapOf(picture);
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, picture->widthPixels(), picture->heightPixels(), memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void StretchPicture(HDC dc, const Picture& picture, const RECT& to) {
  HBITMAP bitmap = BitmapOf(picture);
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, memory, 0, 0,
             picture->widthPixels(), picture->heightPixels(), SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace somorea::platform::win32
