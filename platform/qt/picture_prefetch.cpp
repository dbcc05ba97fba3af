#include "platform/qt/picture_prefetch.h"

#include <algorithm>
#include <filesystem>

namespace somorea::platform::qt {

namespace {

std::string Absolute(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? std::string() : absolute.lexically_normal().string();
}

std::shared_ptr<std::atomic<bool>> NewCancel() {
  return std::make_shared<std::atomic<bool>>(false);
}

}  // namespace

PicturePrefetch::PicturePrefetch(const std::vector<std::pair<std::string, PixelSize>>& pictures,
                                 unsigned int workers, bool hold)
    : hold_(hold && x11::CanHoldPictures()) {
  for (const auto& [path, size] : pictures) {
    std::string absolute = Absolute(path);
    if (!absolute.empty())
      jobs_.push_back(Job{path, size, std::move(absolute), State::kWaiting, {}, NewCancel()});
  }
  // Workers wait for work to come until the end; at least one, for what expectOnly brings.
  const auto count = std::max(1u, std::min(workers, static_cast<unsigned int>(jobs_.size())));
  for (unsigned int i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

PicturePrefetch::~PicturePrefetch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  cancelAll();
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void PicturePrefetch::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    auto job = jobs_.end();
    changed_.wait(lock, [this, &job] {
      job = std::find_if(jobs_.begin(), jobs_.end(),
                         [](const Job& j) { return j.state == State::kWaiting; });
      return ending_ || job != jobs_.end();
    });
    if (ending_) return;
    job->state = State::kRunning;
    const std::string path = job->path;
    const PixelSize size = job->size;
    const std::shared_ptr<std::atomic<bool>> cancel = job->cancel;
    lock.unlock();
    LoadedPicture result;
    try {
      result = LoadPictureFile(path, size, {}, BudgetFromNow(cancel.get()));
    } catch (...) {
      // Not a picture, or no memory: the user-interface thread's own load tells why.
    }
    // Into the X server from here too, so that the frame's face is made there; the program's
    // copy goes at once. In the order of the list, which is the order the frames are shown in:
    // the server takes the pictures one at a time, and the first frame waits for none after it.
    if (const QtPicture* picture = hold_ ? QtPictureOf(result.picture) : nullptr) {
      lock.lock();
      changed_.wait(lock, [this, &job] { return ending_ || !runningBefore(job); });
      lock.unlock();
      try {
        if (picture->held()) picture->dropPixels();
      } catch (...) {
        // No memory for the server's copy: the frame makes its face from the program's.
      }
    }
    lock.lock();
    if (job->state == State::kDropped) {
      jobs_.erase(job);  // let go of while it was decoded; the picture goes with `result`
    } else {
      job->result = std::move(result);
      job->state = State::kDone;
    }
    changed_.notify_all();
  }
}

bool PicturePrefetch::runningBefore(std::list<Job>::iterator job) {
  return std::any_of(jobs_.begin(), job, [](const Job& j) { return j.state == State::kRunning; });
}

Picture PicturePrefetch::take(const PictureKey& key) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&key](const Job& j) {
    return j.state != State::kDropped && j.absolute == std::get<0>(key);
  });
  if (job == jobs_.end()) return nullptr;
  if (job->state == State::kWaiting) {
    jobs_.erase(job);
    return nullptr;
  }
  changed_.wait(lock, [&job] { return job->state == State::kDone; });
  LoadedPicture result = std::move(job->result);
  jobs_.erase(job);
  if (!result.key || *result.key != key) return nullptr;
  return std::move(result.picture);
}

void PicturePrefetch::cancelAll() {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (Job& job : jobs_) job.cancel->store(true);
}

void PicturePrefetch::expectOnly(const std::string& path, PixelSize size) {
  const std::string absolute = Absolute(path);
  std::vector<Picture> dropped;  // let go of outside the lock
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    bool present = false;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      const bool wanted = !absolute.empty() && it->absolute == absolute && it->size == size &&
                          it->state != State::kDropped;
      if (wanted) {
        present = true;
        ++it;
      } else if (it->state == State::kRunning || it->state == State::kDropped) {
        it->state = State::kDropped;  // its worker lets go of it when it is done, soon
        it->cancel->store(true);
        ++it;
      } else {
        dropped.push_back(std::move(it->result.picture));
        it = jobs_.erase(it);
      }
    }
    if (!present && !absolute.empty()) {
      jobs_.push_back(Job{path, size, absolute, State::kWaiting, {}, NewCancel()});
    }
  }
  changed_.notify_all();
}

}  // namespace somorea::platform::qt
