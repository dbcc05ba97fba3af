// Pictures decoded ahead on worker threads: at start-up the marked slots' photos are decoded
// side by side while Qt starts, each for the size its frame is given, and the start-up
// sequence, which loads them one after another on the user-interface thread, finds them ready.
// Only the decode runs on the workers (and each picture goes on into the X server, for its
// frame's face); the handlers and every window stay on the one user-interface thread.
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

class PicturePrefetch {
 public:
  // Each file decoded as LoadPictureFile(path, size) would, up to `workers` side by side.
  PicturePrefetch(const std::vector<std::pair<std::string, PixelSize>>& pictures,
                  unsigned int workers);
  // Whatever has not begun is dropped; what runs is waited for.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The picture decoded ahead from the file that `key` names, if it was decoded from the file as
  // it is now (the same key); it is handed over once. A decode under way is waited for; one not
  // begun is left to the caller, who is as quick to do it.
  Picture take(const PictureKey& key);

 private:
  enum class State { kWaiting, kRunning, kDone };
  struct Job {
    std::string path;
    PixelSize size;
    std::string absolute;
    State state = State::kWaiting;
    LoadedPicture result;
  };
  void work();

  std::mutex mutex_;
  std::condition_variable done_;
  std::list<Job> jobs_;  // a worker keeps its job's place while it decodes
  bool ending_ = false;
  const bool hold_;  // the server can hold the pictures
  std::vector<std::thread> workers_;
};

}  // namespace somorea::platform::qt
