// One running copy per start directory. On a desktop without a tray the settings window is the
// only way in once it is hidden, so starting the program again in the same directory asks the
// running copy to show it instead of starting a second copy on the same photo.ini.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace somorea::platform::qt {

class SingleInstance {
 public:
  explicit SingleInstance(const std::string& startDir);
  ~SingleInstance();

  // True when a copy already runs in this start directory and has been asked to show its
  // settings window; this start should then end.
  bool handOver();
  // Serves later starts: each one runs onShowRequest on the UI thread.
  void listen(std::function<void()> onShowRequest);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace somorea::platform::qt
