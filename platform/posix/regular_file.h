// Only regular files are read and replaced: a FIFO or a device named as photo.ini or as a
// picture would block the program in open() or feed it without end, and replacing one would
// put a file where a device was. Each is found once (path_walk.h): what is checked is what is
// read or replaced.
#pragma once

#include <string>

namespace somorea::platform::qt {

// A descriptor open for reading on the regular file at path, or -1 with what went wrong.
// Nothing else is ever opened, and the open never waits.
int OpenRegularFile(const std::string& path, std::string& error);

// Puts bytes in place of the regular file that path names (through a link: the file the link
// names, and the link stays), or makes it: written beside it and moved over it in one step, so
// that the file holds at every moment the old or the new bytes. "" or what went wrong.
std::string ReplaceRegularFile(const std::string& path, const std::string& bytes);

// A write beyond the file-size limit (ulimit -f) raises SIGXFSZ, which ends the process before
// the write can fail: ignored from the start, the write fails with EFBIG, the old file stays and
// the user is told. Also done by the first ReplaceRegularFile.
void IgnoreFileSizeSignal();

// Removes what a ReplaceRegularFile(path, …) cut short by a kill left beside the file: only
// files of its own naming, regular files of the user's own with no other name.
void RemoveReplacementLeftovers(const std::string& path);

}  // namespace somorea::platform::qt
