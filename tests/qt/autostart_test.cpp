// The freedesktop autostart entry: where it goes, how its Exec line names the launcher, and
// writing, finding and removing it.
#include "platform/posix/autostart.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace somorea::platform::qt {
namespace {

std::string ExecLine(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Exec=", 0) == 0) return line.substr(5);
  }
  return "<none>";
}

TEST(Autostart, TheExecLineQuotesTheLauncherAsDesktopEntriesDo) {
  struct Case {
    std::string launcher;
    std::string exec;
  };
  const Case cases[] = {
      {"/usr/bin/somorea-launch", "\"/usr/bin/somorea-launch\""},
      {"/home/a b/.local/bin/somorea-launch", "\"/home/a b/.local/bin/somorea-launch\""},
      // Inside quotes " ` $ \ take a backslash, and the entry's own escape doubles it.
      {"/x/\"q\"/$HOME/`id`/somorea-launch",
       "\"/x/\\\\\"q\\\\\"/\\\\$HOME/\\\\`id\\\\`/somorea-launch\""},
      {"/x/back\\slash/somorea-launch", "\"/x/back\\\\\\\\slash/somorea-launch\""},
      {"/x/100%/somorea-launch", "\"/x/100%%/somorea-launch\""},
      // A name no Exec line can hold: the launcher on PATH.
      {"/x/two\nlines/somorea-launch", "somorea-launch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    const std::string text = AutostartEntryText(c.launcher);
    EXPECT_EQ(ExecLine(text), c.exec);
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
  }
}

class AutostartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    oldHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    oldConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("HOME", home_.path().toStdString().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    ::setenv("HOME", oldHome_.c_str(), 1);
    if (oldConfig_.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    }
  }
  std::filesystem::path home() const { return home_.path().toStdString(); }

  QTemporaryDir home_;
  std::string oldHome_, oldConfig_;
};

TEST_F(AutostartFiles, TheEntryGoesUnderTheConfigurationDirectory) {
  EXPECT_EQ(AutostartEntryPath(), (home() / ".config/autostart/somorea.desktop").string());
  ::setenv("XDG_CONFIG_HOME", (home() / "conf").c_str(), 1);
  EXPECT_EQ(AutostartEntryPath(), (home() / "conf/autostart/somorea.desktop").string());
  // A relative one means the default, as for somorea-launch.
  ::setenv("XDG_CONFIG_HOME", "conf", 1);
  EXPECT_EQ(AutostartEntryPath(), (home() / ".config/autostart/somorea.desktop").string());
}

TEST_F(AutostartFiles, OnWritesItOffRemovesItAndAHiddenEntryIsOff) {
  EXPECT_FALSE(AutostartEntryPresent());
  EXPECT_EQ(SetAutostartEntry(false), "");  // nothing to remove is no failure
  EXPECT_EQ(SetAutostartEntry(true), "");
  EXPECT_TRUE(AutostartEntryPresent());
  // Made in one step: nothing is left beside it.
  const auto folder = home() / ".config/autostart";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  EXPECT_EQ(SetAutostartEntry(false), "");
  EXPECT_FALSE(AutostartEntryPresent());
  EXPECT_FALSE(std::filesystem::exists(folder / "somorea.desktop"));
  // A desktop's settings turn an entry off with Hidden=true.
  std::ofstream(folder / "somorea.desktop") << "[Desktop Entry]\nType=Application\nHidden=true\n";
  EXPECT_FALSE(AutostartEntryPresent());
}

TEST_F(AutostartFiles, AFolderThatCannotBeMadeIsToldAndNothingIsWritten) {
  std::ofstream(home() / ".config") << "a file, not a folder\n";
  const std::string error = SetAutostartEntry(true);
  EXPECT_NE(error.find((home() / ".config").string()), std::string::npos) << error;
  EXPECT_FALSE(AutostartEntryPresent());
}

}  // namespace
}  // namespace somorea::platform::qt
