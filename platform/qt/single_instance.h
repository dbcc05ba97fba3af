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

  // True when a copy already runs in this start directory and has been handed the request
  // line (one line, ending in "\n"); this start should then end.
  bool handOver(const std::string& request);
  // Serves later starts: each one's request line runs onRequestLine on the UI thread.
  void listen(std::function<void(const std::string& request)> onRequestLine);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace somorea::platform::qt
