// Pictures decoded ahead on worker threads, for a load that is about to come: at start-up the
// marked slots' photos, side by side while Qt starts, each for the size its frame is given (and
// on into the X server, for the frame's face); in the file dialog, the file its name field
// names, while the user has yet to accept it. The load, on the user-interface thread, takes
// what was decoded from the file as it still is. Only the decode runs on the workers; the
// handlers and every window stay on the one user-interface thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

class PicturePrefetch {
 public:
  // Each file decoded as LoadPictureFile(path, size) would, up to `workers` side by side. With
  // `hold`, each picture goes into the X server as it is decoded and the program's copy goes;
  // without, it stays, for a preview that paints it at once.
  PicturePrefetch(const std::vector<std::pair<std::string, PixelSize>>& pictures,
                  unsigned int workers, bool hold);
  // Whatever has not begun is dropped; what runs is cut short and waited for, which is soon.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The picture decoded ahead from the file that `key` names, if it was decoded from the file as
  // it is now (the same key); it is handed over once. A decode under way is waited for; one not
  // begun is left to the caller, who is as quick to do it.
  Picture take(const PictureKey& key);

  // Every decode under way stops soon, and what it took is let go (the program ends).
  void cancelAll();

  // From now on only this file is to come: it is decoded for `size` (unless it is already), and
  // whatever else waits or was decoded is let go. An empty path lets go of everything.
  void expectOnly(const std::string& path, PixelSize size);

 private:
  enum class State { kWaiting, kRunning, kDone, kDropped };
  struct Job {
    std::string path;
    PixelSize size;
    std::string absolute;
    State state = State::kWaiting;
    LoadedPicture result;
    // Set when the decode is no longer wanted: it stops at its next read.
    std::shared_ptr<std::atomic<bool>> cancel;
  };
  void work();
  // Whether a job ahead of this one in the list is still under way: decoding, or its picture
  // going into the X server (under the mutex).
  bool runningBefore(std::list<Job>::iterator job);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Job> jobs_;  // a worker keeps its job's place while it decodes
  bool ending_ = false;
  const bool hold_;  // the server can hold the pictures
  std::vector<std::thread> workers_;
};

}  // namespace somorea::platform::qt
