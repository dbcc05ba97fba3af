// The user's settings file (the file dialog's last folder) kept by photo.ini's rules.
#include "platform/posix/user_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace somorea::platform::qt {
namespace {

namespace fs = std::filesystem;

// Each test gives UserSettingsFile a configuration folder of its own by pointing XDG_CONFIG_HOME
// into the temporary directory, sets up what stands at somorea/somorea.conf there, then writes and
// reads one key. The first test looks at the result through a plain QSettings as well, to see what
// really reached the file. The second works in a forked child, since opening a FIFO could block
// for good, and the parent then checks that the special file or link still stands.
constexpr const char* kKey = "FileDialog/LastPhotoFolder";

class UserSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_CONFIG_HOME");
    // The process id keeps test processes that run at the same time out of each other's folder.
    home = fs::temp_directory_path() / ("somorea-conf-" + std::to_string(getpid()));
    fs::create_directories(home / "somorea");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.string()));
  }
  void TearDown() override {
    qputenv("XDG_CONFIG_HOME", saved_);
    fs::remove_all(home);
  }
  fs::path conf() const { return home / "somorea" / "somorea.conf"; }
  fs::path home;

 private:
  QByteArray saved_;
};

TEST_F(UserSettings, ARegularFileOrALinkToOneKeepsTheValueInQtsIniForm) {
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "the file itself");
    const fs::path file = throughLink ? home / "elsewhere.conf" : conf();
    if (throughLink) fs::create_symlink(file, conf());
    { std::ofstream(file) << "[Other]\nkept=1\n"; }
    UserSettingsFile().setValue(kKey, "/home/u/Pictures");
    EXPECT_EQ(UserSettingsFile().value(kKey).toString(), "/home/u/Pictures");
    // is_symlink looks at the name itself, so a write that put a regular file in the link's place
    // would show here.
    EXPECT_EQ(fs::is_symlink(conf()), throughLink);
    QSettings plain(QString::fromStdString(file.string()), QSettings::IniFormat);
    EXPECT_EQ(plain.value(kKey).toString(), "/home/u/Pictures");
    EXPECT_EQ(plain.value("Other/kept").toInt(), 1);
    fs::remove(conf());
    fs::remove(file);
  }
  // None yet: made at the first write, its folder too.
  fs::remove_all(home / "somorea");
  {
    UserSettingsFile settings;
    settings.setValue(kKey, "/p");
    settings.sync();
    EXPECT_TRUE(fs::is_regular_file(conf()));
  }
  EXPECT_EQ(UserSettingsFile().value(kKey).toString(), "/p");
}

// A FIFO never blocks the dialog, and neither it nor a device that a link names is ever
// replaced by a file; nor is a file that another user's link in a shared folder names.
TEST_F(UserSettings, NothingButARegularFileIsReadOrReplacedAndNothingBlocks) {
  std::vector<std::string> kinds = {"FIFO", "link to a FIFO"};
  // Making a device node and giving a link to another user both need root, so an ordinary run
  // tries the two FIFO kinds only.
  if (::geteuid() == 0) {
    kinds.push_back("link to a device");
    kinds.push_back("another user's link in a shared folder");
  }
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    const fs::path special = home / "special";
    const fs::path mine = home / "mine.conf";
    if (kind == "FIFO") {
      ASSERT_EQ(::mkfifo(conf().c_str(), 0600), 0);
    } else if (kind == "link to a FIFO") {
      ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
      fs::create_symlink(special, conf());
    } else if (kind == "link to a device") {
      ASSERT_EQ(::mknod(special.c_str(), 0600 | S_IFCHR, makedev(1, 3)), 0);  // a null device
      fs::create_symlink(special, conf());
    } else {
      { std::ofstream(mine) << "[FileDialog]\nLastPhotoFolder=/mine\n"; }
      ASSERT_EQ(::chmod((home / "somorea").c_str(), 01777), 0);
      fs::create_symlink(mine, conf());
      // lchown changes the link and not mine.conf, which stays with the running user.
      ASSERT_EQ(::lchown(conf().c_str(), 65534, 0), 0);
    }
    const pid_t child = fork();
    if (child == 0) {
      // SIGALRM ends a child that blocks, so the parent's waitpid returns and WIFEXITED is false.
      alarm(5);
      UserSettingsFile settings;
      // Read before the write below, or the value just set would hide what came from the file.
      const bool empty = settings.value(kKey).toString().isEmpty();
      settings.setValue(kKey, "/p");
      // _exit runs no destructors, so the write is asked for here; it also keeps the child from
      // running the fixture's TearDown on the folder the parent still uses.
      settings.sync();
      _exit(empty ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "blocked, or ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "read what it should not";
    if (kind == "FIFO") {
      EXPECT_TRUE(fs::is_fifo(fs::symlink_status(conf())));
    } else {
      EXPECT_TRUE(fs::is_symlink(conf()));
    }
    if (kind == "link to a FIFO") {
      EXPECT_TRUE(fs::is_fifo(fs::symlink_status(special)));
    }
    if (kind == "link to a device") {
      EXPECT_TRUE(fs::is_character_file(fs::symlink_status(special)));
    }
    if (kind.rfind("another", 0) == 0) {
      std::ifstream in(mine);
      std::stringstream s;
      s << in.rdbuf();
      EXPECT_EQ(s.str(), "[FileDialog]\nLastPhotoFolder=/mine\n");
    }
    fs::remove(conf());
    fs::remove(special);
    fs::remove(mine);
    ::chmod((home / "somorea").c_str(), 0755);
  }
}

}  // namespace
}  // namespace somorea::platform::qt
