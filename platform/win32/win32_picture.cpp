#include "platform/win32/win32_picture.h"

#include <gdiplus.h>

#include <memory>
#include <string>

#include "platform/win32/exif_orientation.h"

namespace somorea::platform::win32 {

namespace gp = Gdiplus::DllExports;

namespace {

// The leading bytes of a file, or none when it cannot be read.
std::string LeadingBytes(const std::wstring& path, std::size_t count) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(count, '\0');
  DWORD got = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(count), &got, nullptr)) got = 0;
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

// The turn that shows a picture upright, for its EXIF orientation.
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
    default:
      return Gdiplus::RotateNoneFlipNone;
  }
}

}  // namespace

PictureDecoder::PictureDecoder() {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

PictureDecoder::~PictureDecoder() {
  if (token_) Gdiplus::GdiplusShutdown(token_);
}

Picture PictureDecoder::load(const std::wstring& path, COLORREF background) const {
  Gdiplus::GpBitmap* image = nullptr;
  // The bitmap is made from the decoder at once, so the file is not kept open.
  if (gp::GdipCreateBitmapFromFile(path.c_str(), &image) != Gdiplus::Ok || !image) {
    throw PictureError("not a picture that the system can read");
  }
  std::unique_ptr<Gdiplus::GpBitmap, decltype(&gp::GdipDisposeImage)> owner(image,
                                                                            gp::GdipDisposeImage);
  // Upright as the camera's orientation tag says; the sizes below are then the upright ones.
  const Gdiplus::RotateFlipType turn =
      UprightTurn(ExifOrientation(LeadingBytes(path, kExifSearchBytes)));
  if (turn != Gdiplus::RotateNoneFlipNone) gp::GdipImageRotateFlip(image, turn);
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
  return std::make_shared<Win32Picture>(bitmap, static_cast<int>(width), static_cast<int>(height));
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
