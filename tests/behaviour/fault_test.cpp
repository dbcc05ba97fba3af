// A fault: an error that no handler caught, during start-up or later. The program keeps what it
// knows truly, says so, and ends with exit code 3.
#include <stdexcept>
#include <vector>

#include "fixture.h"

namespace somorea::testing {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Slot 1 restores, slot 2's photo fails with a fault, slots 3 to 5 are not reached: a marked
// photo, an unmarked record written with odd spacing, and a line that is no record.
const std::vector<std::string> kStored = {
    "1,\"/p/a.jpg\",600,1440,3030,2280",
    "1,\"/p/b.jpg\",900,1800,3030,2280",
    "1,\"/p/c.jpg\",1200,2100,1530,1230",
    "0,\"/p/d.jpg\", 300 ,400,0,0",
    "not a record",
};

Session& StartWithFaultAtSlotTwo(Session& run) {
  for (const char* path : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"}) {
    run.desktop.addPicture(path, 200, 150);
  }
  run.desktop.faulting.insert("/p/b.jpg");
  std::string bytes;
  for (const std::string& line : kStored) bytes += line + "\r\n";
  run.writeIni(bytes);
  run.app = std::make_unique<App>(run.desktop);
  EXPECT_FALSE(run.app->RunGuarded([&run] { run.app->Main(); }));
  return run;
}

TEST(Fault, DuringStartUpWritesTheRecordsNotYetRestoredBackAsRead) {
  Session run;
  StartWithFaultAtSlotTwo(run);
  ASSERT_EQ(run.desktop.writes.size(), 1u);
  const std::vector<std::string> written = Lines(run.ini());
  ASSERT_EQ(written.size(), 5u) << run.ini();
  // Slot 1 was restored: its frame's record, at the frame's place.
  EXPECT_EQ(written[0], kStored[0]);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(written[i], kStored[i]) << "slot " << i + 1;
  // Said in a box and on the log, and the program ends with code 3.
  ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(run.desktop.messageBoxes[0].text,
            "予期しないエラーが起きたため、終了します。\n\ndecoder fault: /p/b.jpg");
  EXPECT_NE(run.desktop.messageBoxes[0].style & platform::kMessageBoxCritical, 0);
  EXPECT_EQ(run.desktop.errorLog, std::vector<std::string>{"decoder fault: /p/b.jpg"});
  EXPECT_TRUE(run.desktop.processEnded);
  EXPECT_EQ(run.desktop.exitCode, 3);
}

TEST(Fault, BeforePhotoIniIsReadWritesNothing) {
  Session run;
  run.writeIni("1,\"/p/a.jpg\",600,1440,3030,2280\r\n");
  run.desktop.faulting.insert(run.iniPath());
  run.app = std::make_unique<App>(run.desktop);
  EXPECT_FALSE(run.app->RunGuarded([&run] { run.app->Main(); }));
  EXPECT_TRUE(run.desktop.writes.empty());
  EXPECT_EQ(run.ini(), "1,\"/p/a.jpg\",600,1440,3030,2280\r\n");
  EXPECT_EQ(run.desktop.exitCode, 3);
}

TEST(Fault, AfterStartUpWritesTheFramesAndTheRecordsKeptAsRead) {
  Session run;
  run.desktop.addPicture("/p/a.jpg", 200, 150);
  run.writeIni("1,\"/p/a.jpg\",600,1440,3030,2280\r\nnot a record\r\n");
  run.start();
  run.frame(1)->state.rect.left = 300;
  run.desktop.onFault(std::make_exception_ptr(std::logic_error("in a handler")));
  const std::vector<std::string> written = Lines(run.ini());
  ASSERT_EQ(written.size(), 5u);
  EXPECT_EQ(written[0], "1,\"/p/a.jpg\",600,4500,3030,2280");
  EXPECT_EQ(written[1], "not a record");
  EXPECT_EQ(run.desktop.exitCode, 3);
}

// The fault's box waits for OK; the desktop asking the program to end meanwhile (SIGTERM, a
// log-out) ends it at once, with the fault's exit code, and runs no end of its own.
TEST(Fault, AnEndRequestWhileTheFaultsBoxWaitsEndsTheProgramAtOnce) {
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "at the start" : "in a handler");
    Session run;
    bool endedWhileOpen = false;
    int codeWhileOpen = -1;
    run.desktop.whileMessageBoxOpen = [&run, &endedWhileOpen, &codeWhileOpen] {
      run.desktop.onEndRequest();
      endedWhileOpen = run.desktop.processEnded;
      codeWhileOpen = run.desktop.exitCode;
    };
    if (atStart) {
      StartWithFaultAtSlotTwo(run);
    } else {
      run.start();
      run.desktop.onFault(std::make_exception_ptr(std::runtime_error("in a handler")));
      // A second error while it ends is not a second fault.
      run.desktop.onFault(std::make_exception_ptr(std::runtime_error("again")));
    }
    EXPECT_TRUE(endedWhileOpen);
    EXPECT_EQ(codeWhileOpen, 3);
    EXPECT_EQ(run.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(run.desktop.writes.size(), 1u);
  }
}

}  // namespace
}  // namespace somorea::testing
