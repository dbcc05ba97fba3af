// The real desktop's file replacement: photo.ini is at every moment the old or the new layout.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app.h"
#include "platform/qt/qt_application.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

somorea::platform::Desktop* g_desktop = nullptr;
somorea::platform::qt::QtApplication* g_application = nullptr;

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
  // A disk that fills after 16 bytes: the file-size limit (ulimit -f) makes the write fail
  // part-way, and the signal it raises does not end the program.
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = g_desktop->replaceFile(path, std::string(4096, 'x'));
    _exit(error == std::strerror(EFBIG) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
  EXPECT_EQ(Slurp(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ReplaceFile, AMissingDirectoryIsReportedAndNothingIsCreated) {
  const auto path = (dir / "gone" / "photo.ini").string();
  EXPECT_NE(g_desktop->replaceFile(path, "x"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

// A file of every kind that is not a regular file, made in dir under the given name.
void MakeSpecial(const std::filesystem::path& where, const std::string& kind) {
  if (kind == "FIFO") {
    ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0);
  } else if (kind == "folder") {
    std::filesystem::create_directory(where);
  } else if (kind == "socket") {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, where.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
}

TEST_F(ReplaceFile, ALinkToARegularFileIsWrittenThroughAndStaysALink) {
  const auto elsewhere = dir / "kept" / "layout.ini";
  std::filesystem::create_directories(elsewhere.parent_path());
  { std::ofstream(elsewhere) << "old\r\n"; }
  const auto link = dir / "photo.ini";
  std::filesystem::create_symlink(elsewhere, link);
  EXPECT_EQ(g_desktop->replaceFile(link.string(), "new\r\n"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Slurp(elsewhere), "new\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.parent_path()), {}), 1);
}

// A FIFO, a folder, a socket, or a link to one of them or to nothing is never replaced: the
// write fails with its reason and what stood there is still there.
TEST_F(ReplaceFile, NothingButARegularFileIsEverReplaced) {
  for (const std::string kind : {"FIFO", "folder", "socket"}) {
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(kind + (throughLink ? " through a link" : ""));
      const auto special = dir / ("special-" + kind);
      const auto path = dir / "photo.ini";
      MakeSpecial(throughLink ? special : path, kind);
      if (throughLink) std::filesystem::create_symlink(special, path);
      const std::string error = g_desktop->replaceFile(path.string(), "x\r\n");
      EXPECT_NE(error.find("通常のファイルではありません"), std::string::npos) << error;
      const auto status = std::filesystem::symlink_status(throughLink ? special : path);
      EXPECT_FALSE(std::filesystem::is_regular_file(status));
      EXPECT_EQ(std::filesystem::is_symlink(std::filesystem::symlink_status(path)), throughLink);
      std::filesystem::remove_all(path);
      std::filesystem::remove_all(special);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
    }
  }
  const auto dangling = dir / "photo.ini";
  std::filesystem::create_symlink(dir / "nowhere" / "photo.ini", dangling);
  EXPECT_NE(g_desktop->replaceFile(dangling.string(), "x\r\n"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

// Reading never waits on a FIFO and never reads a device: the program's start cannot hang.
TEST_F(ReplaceFile, OnlyRegularFilesAreReadAndNothingBlocks) {
  const auto fifo = dir / "photo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Should the read block, this ends the test with a failure instead of hanging it.
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);
    const bool refused =
        !g_desktop->readFile(fifo.string(), 1 << 20) && !g_desktop->readFile("/dev/zero", 1 << 20);
    bool pictureRefused = false;
    try {
      g_desktop->loadPicture(fifo.string(), {});
    } catch (const somorea::platform::PictureError&) {
      pictureRefused = true;
    }
    _exit(refused && pictureRefused ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "blocked, or ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const auto file = dir / "real.ini";
  { std::ofstream(file) << "1,\"\",0,0,0,0\r\n"; }
  const auto link = dir / "link.ini";
  std::filesystem::create_symlink(file, link);
  EXPECT_EQ(g_desktop->readFile(link.string(), 1 << 20), "1,\"\",0,0,0,0\r\n");
}

// Once the program's message box is open (it waits in a loop of its own): OK is pressed on it,
// or the program is sent SIGTERM, as a log-out or `kill` does.
void AnswerTheBoxSoon(std::vector<std::string>& order, bool bySignal) {
  QTimer::singleShot(300, [&order, bySignal] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->inherits("QMessageBox")) {
        order.push_back("box");
        if (bySignal) {
          ::raise(SIGTERM);
        } else {
          w->close();
        }
      }
    }
  });
}

// Run in a child process, which ends with 0 when all went as it should.
void InChild(const std::function<bool()> check) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An error that leaves a handler, or the start before the message loop: the program's layout
// is saved first, the error is shown, and the program ends with exit code 3, when OK is pressed
// or when the desktop asks it to end while the box waits (the box never holds up a log-out).
TEST(HandlerFault, IsSavedFirstShownAndEndsWithCodeThree) {
  for (const bool inHandler : {true, false}) {
    for (const bool bySignal : {false, true}) {
      SCOPED_TRACE(std::string(inHandler ? "in a handler" : "at the start") +
                   (bySignal ? ", SIGTERM" : ", OK"));
      InChild([inHandler, bySignal] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("somorea-fault-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        bool saved = false;
        int code = 0;
        std::vector<std::string> order;
        {
          // The child's own start directory.
          std::filesystem::current_path(dir);
          somorea::App app(*g_desktop);
          AnswerTheBoxSoon(order, bySignal);
          if (inHandler) {
            app.Main();
            QTimer::singleShot(0, [] { throw std::out_of_range("slot number outside 1 to 5"); });
            code = QApplication::exec();
          } else {
            const bool went = app.RunGuarded([&app] {
              app.Main();
              throw std::runtime_error("at the start");
            });
            code = went ? 0 : 3;
          }
          const std::string ini = Slurp(dir / "photo.ini");
          saved = std::count(ini.begin(), ini.end(), '\n') == 5;
        }
        std::filesystem::remove_all(dir);
        return code == 3 && saved && order == std::vector<std::string>{"box"};
      });
    }
  }
}

// The user's own settings go to somorea.conf in their configuration, section by section, and
// come back as they were written; one never written is none.
TEST(UserSetting, KeptInSomoreaConf) {
  EXPECT_EQ(g_desktop->userSetting("PhotoSizes", "_2Fnowhere_2Fphoto.ini"), std::nullopt);
  g_desktop->setUserSetting("PhotoSizes", "_2Fhome_2Fyuki_2Fphoto.ini",
                            "1530 1230;;3300 2205 218 145;;");
  g_desktop->setUserSetting("PhotoSizes", "_2Ftmp_2Fphoto.ini", "");
  EXPECT_EQ(g_desktop->userSetting("PhotoSizes", "_2Fhome_2Fyuki_2Fphoto.ini"),
            "1530 1230;;3300 2205 218 145;;");
  EXPECT_EQ(g_desktop->userSetting("PhotoSizes", "_2Ftmp_2Fphoto.ini"), "");
  const std::string conf =
      Slurp(std::filesystem::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) /
            "somorea" / "somorea.conf");
  EXPECT_NE(conf.find("[PhotoSizes]\n"), std::string::npos) << conf;
  EXPECT_NE(conf.find("\n_2Fhome_2Fyuki_2Fphoto.ini=\"1530 1230;;3300 2205 218 145;;\"\n"),
            std::string::npos)
      << conf;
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
  g_application = &application;
  // The start's deferred work (its decode workers let go) done before a test forks: a child has
  // none of the parent's threads to wait for.
  QCoreApplication::processEvents();
  const int failed = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return failed;
}
