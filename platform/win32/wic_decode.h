// A JPEG decoded at the size it is shown at, through the Windows Imaging Component: its
// decoder's own scaled decode (a half, a quarter, an eighth) where it has one, then a smooth
// reduction to the kept size.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/upright.h"
#include "platform/win32/win32_api.h"

struct IWICImagingFactory;

namespace somorea::platform::win32 {

struct ScaledDecode {
  PixelSize own;  // the picture's own size, upright
  Pixels kept;    // upright, FitInside(own, shownWithin) pixels of 0x00RRGGBB
};

// Nothing when the file is no JPEG or the component cannot decode it: the caller's decoder
// then tries. Throws PictureTooLarge for a frame of more than maxPixels.
std::optional<ScaledDecode> DecodeScaledJpeg(IWICImagingFactory* imaging, const std::wstring& path,
                                             PixelSize shownWithin, int orientation,
                                             double maxPixels);

}  // namespace somorea::platform::win32
