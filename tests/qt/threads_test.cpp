// The parts that run on other threads than the user-interface thread: the photos decoded ahead
// on workers from the start, and Qt's messages (the decoder's warnings among them), which any
// thread may log while they are held back as the display opens. Built with ThreadSanitizer by
// make test as well (the tsan layer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture_size.h"
#include "platform/posix/held_messages.h"
#include "platform/qt/qt_desktop.h"

namespace {

using somorea::platform::PixelSize;

// What reached Qt's own handler, in order.
std::mutex g_seenMutex;
std::vector<std::string> g_seen;

void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
  const std::lock_guard<std::mutex> lock(g_seenMutex);
  g_seen.push_back(text.toStdString());
}

// Qt's messages go to Record, then are held from now on until ReleaseQtMessages.
class HeldMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    original_ = qInstallMessageHandler(Record);
    somorea::platform::qt::HoldQtMessages();
  }
  void TearDown() override {
    somorea::platform::qt::ReleaseQtMessages();
    qInstallMessageHandler(original_);
  }
  std::vector<std::string> seen() {
    const std::lock_guard<std::mutex> lock(g_seenMutex);
    return g_seen;
  }

 private:
  QtMessageHandler original_ = nullptr;
};

TEST_F(HeldMessages, WorkersLoggingWhileTheDisplayOpensLoseNothingAndKeepTheirOrder) {
  constexpr int kWorkers = 4;
  constexpr int kEach = 400;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([w] {
      for (int i = 0; i < kEach; ++i) qWarning("worker %d message %d", w, i);
    });
  }
  // The display opens while they log: some messages were held, the rest pass straight on.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  somorea::platform::qt::ReleaseQtMessages();
  for (std::thread& t : workers) t.join();
  std::vector<int> next(kWorkers, 0);
  for (const std::string& text : seen()) {
    int w = -1;
    int i = -1;
    ASSERT_EQ(std::sscanf(text.c_str(), "worker %d message %d", &w, &i), 2) << text;
    ASSERT_TRUE(w >= 0 && w < kWorkers) << text;
    EXPECT_EQ(i, next[static_cast<std::size_t>(w)]++) << "worker " << w;
  }
  for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(next[static_cast<std::size_t>(w)], kEach) << w;
}

// Photos cut short (a copy stopped half-way): each worker's decoder warns about it as it decodes
// ahead, while the start goes on; the loads take what the workers decoded.
TEST_F(HeldMessages, CutShortPhotosDecodeAheadWhileTheirWarningsAreHeld) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("somorea-threads-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::pair<std::string, PixelSize>> photos;
  for (int n = 1; n <= 5; ++n) {
    const std::string path = (dir / ("cut" + std::to_string(n) + ".jpg")).string();
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(40 * n, 100, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(path), "JPEG", 90));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) * 2 / 3);
    photos.emplace_back(path, PixelSize{320, 240});
  }
  {
    somorea::platform::qt::QtDesktop desktop;
    desktop.prefetchPictures(photos);
    for (const auto& [path, size] : photos) {
      const somorea::platform::Picture picture = desktop.loadPicture(path, size);
      ASSERT_NE(picture, nullptr) << path;
      EXPECT_EQ(picture->widthPixels(), 640) << path;
    }
    desktop.endPrefetch();
  }
  somorea::platform::qt::ReleaseQtMessages();
  EXPECT_FALSE(seen().empty()) << "the decoder's warnings about the cut-short files";
  std::filesystem::remove_all(dir);
}

}  // namespace
