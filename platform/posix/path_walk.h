// Finding a file by its path one name at a time, as the kernel does, so that what is checked is
// what is then read or replaced: the folder that holds the file stays open, and the file is
// reached from it by its name alone, never by a second look-up of the whole path.
#pragma once

#include <string>

namespace somorea::platform::qt {

// A descriptor closed with its owner.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd();
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

// Where a path leads: the folder that holds the last name (open, for the *at calls) and that
// name, which may not exist yet.
struct PathEntry {
  OwnedFd folder;
  std::string name;
  bool throughLink = false;  // a symbolic link was followed on the way
};

// The entry that path names, following symbolic links on the way and at its end, except a
// link that another user put in a folder anyone may write with the sticky bit (/tmp): only
// links of the user or of the folder's owner are followed there, the kernel's own rule for
// such folders (protected_symlinks), kept whatever the system's setting. False with what went
// wrong.
bool WalkPath(const std::string& path, PathEntry& entry, std::string& error);

}  // namespace somorea::platform::qt
