// The real desktop's file replacement: photo.ini is at every moment the old or the new layout.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/qt/qt_application.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

somorea::platform::Desktop* g_desktop = nullptr;

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("somorea-replace-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(ReplaceFile, WritesNewContentWhole) {
  const auto path = (dir / "photo.ini").string();
  EXPECT_EQ(g_desktop->replaceFile(path, "old\r\n"), "");
  EXPECT_EQ(g_desktop->replaceFile(path, "new\r\n"), "");
  EXPECT_EQ(Slurp(path), "new\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temp left
}

TEST_F(ReplaceFile, AFailurePartWayLeavesTheOldFileByteForByte) {
  const auto path = (dir / "photo.ini").string();
  const std::string old = "1,\"/p/cat.jpg\",600,1440,3030,2280\r\n";
  ASSERT_EQ(g_desktop->replaceFile(path, old), "");
  // A disk that fills after 16 bytes: the file-size limit makes the write fail part-way.
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = g_desktop->replaceFile(path, std::string(4096, 'x'));
    _exit(error.empty() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
  EXPECT_EQ(Slurp(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ReplaceFile, AMissingDirectoryIsReportedAndNothingIsCreated) {
  const auto path = (dir / "gone" / "photo.ini").string();
  EXPECT_NE(g_desktop->replaceFile(path, "x"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // No desktop needed: files only.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // What the tests remember (the file dialog's folder) stays out of the user's configuration.
  const auto config =
      std::filesystem::temp_directory_path() / ("somorea-qt-config-" + std::to_string(getpid()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
  somorea::platform::qt::QtApplication application(argc, argv);
  g_desktop = &application.desktop();
  const int failed = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return failed;
}
