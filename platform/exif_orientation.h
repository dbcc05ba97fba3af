// The orientation tag that cameras write into a JPEG's EXIF block: how the stored picture is to
// be turned to stand upright. For a decoder that does not read it itself.
#pragma once

#include <string_view>

namespace somorea::platform {

// 1 (as stored) to 8, by the EXIF numbering; 1 when the bytes (a JPEG file's beginning) carry
// no such tag or are not a JPEG.
int ExifOrientation(std::string_view jpegHead);

}  // namespace somorea::platform
