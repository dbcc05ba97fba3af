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

}  // namespace

PicturePrefetch::PicturePrefetch(const std::vector<std::pair<std::string, PixelSize>>& pictures,
                                 unsigned int workers)
    : hold_(x11::CanHoldPictures()) {
  for (const auto& [path, size] : pictures) {
    std::string absolute = Absolute(path);
    if (!absolute.empty())
      jobs_.push_back(Job{path, size, std::move(absolute), State::kWaiting, {}});
  }
  const auto count = std::min(workers, static_cast<unsigned int>(jobs_.size()));
  for (unsigned int i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

PicturePrefetch::~PicturePrefetch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  for (std::thread& worker : workers_) worker.join();
}

void PicturePrefetch::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto job = std::find_if(jobs_.begin(), jobs_.end(),
                                  [](const Job& j) { return j.state == State::kWaiting; });
    if (ending_ || job == jobs_.end()) return;
    job->state = State::kRunning;
    const std::string path = job->path;
    const PixelSize size = job->size;
    lock.unlock();
    LoadedPicture result;
    try {
      result = LoadPictureFile(path, size);
      // Into the X server from here too, so that the frame's face is made there; the program's
      // copy goes at once.
      if (const QtPicture* picture = hold_ ? QtPictureOf(result.picture) : nullptr) {
        if (picture->held()) picture->dropPixels();
      }
    } catch (...) {
      // Not a picture, or no memory: the user-interface thread's own load tells why.
    }
    lock.lock();
    job->result = std::move(result);
    job->state = State::kDone;
    done_.notify_all();
  }
}

Picture PicturePrefetch::take(const PictureKey& key) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto job = std::find_if(jobs_.begin(), jobs_.end(),
                                [&key](const Job& j) { return j.absolute == std::get<0>(key); });
  if (job == jobs_.end()) return nullptr;
  if (job->state == State::kWaiting) {
    jobs_.erase(job);
    return nullptr;
  }
  done_.wait(lock, [&job] { return job->state == State::kDone; });
  LoadedPicture result = std::move(job->result);
  jobs_.erase(job);
  if (!result.key || *result.key != key) return nullptr;
  return std::move(result.picture);
}

}  // namespace somorea::platform::qt
