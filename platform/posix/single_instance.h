// One running copy per start directory. On a desktop without a tray the settings window is the
// only way in once it is hidden, so starting the program again in the same directory asks the
// running copy to show it instead of starting a second copy on the same photo.ini.
//
// The claim comes first and is atomic: a lock held for the copy's whole life (the kernel lets go
// of it however the process ends) decides which start is the copy, and its socket is bound at
// once, before the start-up sequence, so that later starts wait in line until it serves them.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace somorea::platform::qt {

class SingleInstance {
 public:
  // For the start directory: the process's current directory, as the desktop gives it.
  SingleInstance();
  ~SingleInstance();

  enum class Claim {
    kRunHere,     // this start is the directory's copy (or runs alone: no private folder)
    kHandedOver,  // the copy that runs here has the request line; this start ends
    kNoCopy,      // none runs, and this start was not to become one
    kNoAnswer,    // a copy runs here, but its socket could not be reached
  };
  // Becomes the copy of this start directory, or hands the request line (one line, ending in
  // "\n") to the one that runs. With mayRunHere false, a start that finds none takes nothing.
  Claim claim(const std::string& request, bool mayRunHere = true);
  // The same, the request line made only once a running copy is found to take it (a plain
  // start's time stamp costs the start that becomes the copy nothing).
  Claim claim(const std::function<std::string()>& request, bool mayRunHere = true);
  // After kHandedOver: one more request line for the same copy; false when it was not taken.
  bool handOverMore(const std::string& request);
  // Serves later starts, from the next turn of the message loop: each one's request line runs
  // onRequestLine on the UI thread. Those that came before wait in the socket's queue.
  void serve(std::function<void(const std::string& request)> onRequestLine);
  // Serves no more, while Qt's application still exists (the claim holds until the end).
  void stopServing();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace somorea::platform::qt
