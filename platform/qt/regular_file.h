// Only regular files are read: a FIFO or a device named as photo.ini or as a picture would
// block the program in open() or feed it without end.
#pragma once

#include <string>

namespace somorea::platform::qt {

// A descriptor open for reading on the regular file at path, or -1 with what went wrong.
// Nothing else is ever opened, and the open never waits.
int OpenRegularFile(const std::string& path, std::string& error);

// Where a replacement of path must be written: path itself, or the regular file that the
// symbolic link path names (a user may keep photo.ini elsewhere). Empty with what went wrong
// when that is anything but a regular file or a name not yet taken.
std::string ReplacementTarget(const std::string& path, std::string& error);

}  // namespace somorea::platform::qt
