// Files that others can plant or change under the program: links of other users in shared
// folders, a name that changes hands while it is saved, and what a killed save left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/posix/regular_file.h"

namespace somorea::platform::qt {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<std::string> Read(const fs::path& p) {
  std::string error;
  const int fd = OpenRegularFile(p.string(), error);
  if (fd < 0) return std::nullopt;
  std::string bytes(4096, '\0');
  const ssize_t got = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

class FileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("somorea-safety-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// In a sticky folder that anyone may write (/tmp), a link is followed only when it is the
// user's own or the folder owner's, whatever the system's own setting; elsewhere every link is.
// Refused, the link's file is neither read nor replaced, and the link stays.
TEST_F(FileSafety, ALinkPlantedByAnotherUserInASharedFolderIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of another user";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool onTheWay;  // the link is a folder on the way, not the file itself
    bool followed;
  };
  const uid_t me = ::geteuid();
  for (const Case& c : {
           Case{"another user's link in a shared sticky folder", 01777, me, kOtherUser, false,
                false},
           Case{"another user's link to a folder on the way", 01777, me, kOtherUser, true, false},
           Case{"the user's own link there", 01777, me, me, false, true},
           Case{"the folder owner's link there", 01777, kOtherUser, kOtherUser, false, true},
           Case{"another user's link in a folder without the sticky bit", 0777, me, kOtherUser,
                false, true},
           Case{"another user's link in a sticky folder only its group writes", 01775, me,
                kOtherUser, false, true},
       }) {
    SCOPED_TRACE(c.what);
    const fs::path notes = dir / "home" / "notes.txt";
    fs::create_directories(notes.parent_path());
    const std::string mine = "1\n2\n3\n4\n5\n6\n7\n";
    { std::ofstream(notes) << mine; }
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
    const fs::path link = c.onTheWay ? shared / "home" : shared / "photo.ini";
    fs::create_symlink(c.onTheWay ? notes.parent_path() : notes, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
    const fs::path photoIni = c.onTheWay ? link / "notes.txt" : link;

    EXPECT_EQ(Read(photoIni).has_value(), c.followed);
    const std::string error = ReplaceRegularFile(photoIni.string(), "0,\"\",0,0,0,0\r\n");
    EXPECT_EQ(error.empty(), c.followed) << error;
    EXPECT_EQ(Slurp(notes), c.followed ? "0,\"\",0,0,0,0\r\n" : mine);
    EXPECT_TRUE(fs::is_symlink(link));
    if (!c.followed) {
      EXPECT_NE(error.find("他のユーザー"), std::string::npos) << error;
    }
    fs::remove_all(dir / "home");
    fs::remove_all(shared);
  }
}

// photo.ini changing between a file and a link to a FIFO while it is saved, again and again:
// what is checked is what is replaced, so the FIFO elsewhere is never replaced by a file.
TEST_F(FileSafety, ANameThatChangesHandsDuringTheSaveNeverReplacesWhatItPointedAt) {
  const fs::path other = dir / "other";
  fs::create_directories(other);
  const fs::path fifo = other / "device";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path photoIni = dir / "photo.ini";
  { std::ofstream(photoIni) << "old\r\n"; }
  std::atomic<bool> done{false};
  std::thread flipper([&] {
    for (int i = 0; !done; ++i) {
      const fs::path next = dir / ("next-" + std::to_string(i % 2));
      std::error_code ignored;
      fs::remove(next, ignored);
      if (i % 2) {
        fs::create_symlink(fifo, next, ignored);
      } else {
        std::ofstream(next) << "file\r\n";
      }
      fs::rename(next, photoIni, ignored);
    }
  });
  for (int save = 0; save < 2000; ++save) ReplaceRegularFile(photoIni.string(), "new\r\n");
  done = true;
  flipper.join();
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(std::distance(fs::directory_iterator(other), {}), 1);
}

// A save killed part-way leaves its new file beside the old one, named for the program; the
// next start removes those, and only those: nothing of another name, of another user, with a
// second name, or that is no regular file.
TEST_F(FileSafety, OnlyTheProgramsOwnLeftoversAreRemoved) {
  const fs::path kept = dir / "kept";
  fs::create_directories(kept);
  const fs::path layout = kept / "layout.ini";
  { std::ofstream(layout) << "layout\r\n"; }
  fs::create_symlink(layout, dir / "photo.ini");  // its leftovers are beside the file it names
  const auto make = [&](const std::string& name) {
    std::ofstream(kept / name) << "1,\"/p/a.jpg\",600,1440,30";
    return kept / name;
  };
  make("layout.ini.somorea-Ab12Cd");
  make("layout.ini.somorea-zZ9900");
  // A save killed while it writes (tried again should it end first on a busy machine).
  const auto killedWhileWriting = [&] {
    const pid_t child = fork();
    if (child == 0) {
      ReplaceRegularFile((dir / "photo.ini").string(), std::string(128 << 20, 'x'));
      _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (std::distance(fs::directory_iterator(kept), {}) < 4 &&
           !(ended = ::waitpid(child, nullptr, WNOHANG) == child) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    if (std::distance(fs::directory_iterator(kept), {}) == 4) return true;
    std::ofstream(layout) << "layout\r\n";
    return false;
  };
  bool cut = false;
  for (int attempt = 0; attempt < 5 && !cut; ++attempt) cut = killedWhileWriting();
  ASSERT_TRUE(cut) << "no save was cut short";
  ASSERT_EQ(Slurp(layout), "layout\r\n");
  // A save of this run: ends as the file, its temporary file gone.
  ASSERT_EQ(ReplaceRegularFile((dir / "photo.ini").string(), "new\r\n"), "");
  const std::vector<std::string> others = {
      "layout.ini.backup",          "layout.ini.somorea-Ab12C",  "layout.ini.somorea-Ab12C!",
      "other.ini.somorea-Ab12Cd",   "layout.ini.somorea-Hh5678", "layout.ini.somorea-Ll0000",
      "layout.ini.somorea-Dd0000x", "layout.ini.somorea-Dd0000"};
  for (const std::string& name : others) {
    if (name == "layout.ini.somorea-Ll0000") {
      fs::create_symlink(layout, kept / name);
    } else if (name == "layout.ini.somorea-Dd0000") {
      fs::create_directory(kept / name);
    } else {
      make(name);
    }
  }
  fs::create_hard_link(kept / "layout.ini.somorea-Hh5678", dir / "second-name");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(make("layout.ini.somorea-Qq1234").c_str(), kOtherUser, 0), 0);
  }

  RemoveReplacementLeftovers((dir / "photo.ini").string());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(kept)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = others;
  expected.push_back("layout.ini");
  if (::geteuid() == 0) expected.push_back("layout.ini.somorea-Qq1234");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(Slurp(layout), "new\r\n");
}

}  // namespace
}  // namespace somorea::platform::qt
