// Pictures decoded ahead on worker threads: at start-up the marked slots' photos are decoded
// side by side while Qt starts, and the start-up sequence, which loads them one after another on
// the user-interface thread, finds them ready. Only the decode runs on the workers; the handlers
// and every window stay on the one user-interface thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

class PicturePrefetch {
 public:
  explicit PicturePrefetch(const std::vector<std::string>& paths);
  // Whatever has not begun is dropped; what runs is waited for.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The picture decoded ahead from the file that `key` names, if it was decoded from the file as
  // it is now (the same key); it is handed over once. A decode under way is waited for; one not
  // begun is left to the caller, who is as quick to do it.
  Picture take(const PictureKey& key);

 private:
  enum class State { kWaiting, kRunning, kDone, kTaken };
  struct Job {
    std::string path;
    std::string absolute;
    State state = State::kWaiting;
    LoadedPicture result;
  };
  void work();

  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Job> jobs_;
  bool ending_ = false;
  const bool hold_;  // the server can hold the pictures
  std::vector<std::thread> workers_;
};

}  // namespace somorea::platform::qt
