// The orientation tag that cameras write into a JPEG's EXIF block: how the stored picture is to
// be turned to stand upright. Read from the file's own bytes: the system's decoder does not
// report it everywhere (Wine's does not).
#pragma once

#include <cstddef>
#include <string_view>

namespace somorea::platform::win32 {

// How many of a file's leading bytes hold its EXIF block: it comes before the picture data and
// is at most 64 KiB, after a few other segments.
inline constexpr std::size_t kExifSearchBytes = 256 * 1024;

// The orientation (1 to 8, 1 = as stored) in a JPEG's leading bytes, or 0 when there is none
// or the bytes are not a JPEG. Never reads outside the bytes given.
int ExifOrientation(std::string_view jpeg);

}  // namespace somorea::platform::win32
