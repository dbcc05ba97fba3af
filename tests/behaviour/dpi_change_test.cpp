// A dpi change never changes a photo's size: a frame shows its photo at the photo's own fitted
// size unless the user sized it with the wheel, a wheel size keeps its pixels, and a record
// nothing changed comes back to the byte. photo.ini keeps its format; what it cannot hold is
// kept in the user's settings.
#include "fixture.h"

namespace somorea::testing {
namespace {

using platform::PixelSize;
using platform::TwipsPerPixel;

// One run after another on the same files and user settings, each at its own dpi.
class DpiChanges : public ::testing::Test {
 protected:
  Session& startAt(double dpi) {
    auto next = std::make_unique<Session>(TwipsPerPixel(dpi));
    if (run) {
      next->desktop.files = run->desktop.files;
      next->desktop.userSettings = run->desktop.userSettings;
    }
    for (const auto& [path, size] : pictures) {
      next->desktop.addPicture(path, size.width, size.height);
    }
    run = std::move(next);
    run->start();
    return *run;
  }
  void exit() { run->app->UnloadForm1(); }
  std::string firstRecord() const {
    const std::string ini = run->ini();
    return ini.substr(0, ini.find("\r\n"));
  }
  // The last two fields of each record: the stored sizes. (A frame not loaded is written at the
  // window system's default place, in twips of this dpi.)
  std::vector<std::string> storedSizes() const {
    std::vector<std::string> sizes;
    const std::string ini = run->ini();
    for (std::size_t start = 0; start < ini.size();) {
      const std::size_t end = ini.find("\r\n", start);
      const std::string record = ini.substr(start, end - start);
      sizes.push_back(record.substr(record.rfind(',', record.rfind(',') - 1) + 1));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return sizes;
  }
  PixelSize frameSize(int slot = 1) {
    SimFrameWindow* f = run->frame(slot);
    if (!f) return {-1, -1};
    return {f->state.rect.width, f->state.rect.height};
  }
  void hangFromAnEmptyFolder(const std::string& path) {
    startAt(96);
    run->choosePhoto(path);
    run->check().setValue(1);
    run->button(run->form1().Command2).click();
  }
  void wheel(int delta) {
    SimFrameWindow* f = run->frame(1);
    run->desktop.movePointer(f->state.rect.left, f->state.rect.top);
    run->desktop.turnWheel(delta);
  }

  std::vector<std::pair<std::string, PixelSize>> pictures{
      {"/p/small.jpg", {100, 80}}, {"/p/red.jpg", {240, 160}}, {"/p/big.jpg", {4000, 3000}}};
  std::unique_ptr<Session> run;
};

// The Windows program's case: a 100 × 80 photo hung at 96 dpi, then started at 144, 120, 96.
TEST_F(DpiChanges, AFittedPhotoKeepsItsOwnSizeAndItsRecord) {
  hangFromAnEmptyFolder("/p/small.jpg");
  EXPECT_EQ(frameSize(), (PixelSize{100, 80}));
  exit();
  const std::string record = firstRecord();
  EXPECT_EQ(record, "1,\"/p/small.jpg\",495,660,1530,1230");
  // Beside photo.ini, by its path: slot 1's sizes stand for its fitted size.
  EXPECT_EQ(run->desktop.userSettings,
            (std::map<std::string, std::string>{
                {"PhotoSizes/_2Fhome_2Fuser_2Fphotos_2Fphoto.ini", "1530 1230;;;;"}}));
  const std::string ini = run->ini();
  const auto sizes = storedSizes();
  for (const double dpi : {144.0, 120.0, 96.0, 75.0, 168.0, 96.0}) {
    startAt(dpi);
    EXPECT_EQ(frameSize(), (PixelSize{100, 80})) << dpi << " dpi";
    EXPECT_EQ(run->frame(1)->picture()->keptSize(), (PixelSize{100, 80})) << dpi << " dpi";
    // The settings window measures slot 1 again and finds the size it already has.
    EXPECT_EQ(run->app->Slots.PhotoWidth(1), 1530) << dpi << " dpi";
    run->button(run->form1().Command2).click();  // hung again: still its own size
    EXPECT_EQ(frameSize(), (PixelSize{100, 80})) << dpi << " dpi";
    exit();
    EXPECT_EQ(storedSizes(), sizes) << dpi << " dpi";
    EXPECT_EQ(firstRecord(), record) << dpi << " dpi";
    if (dpi == 96) {
      EXPECT_EQ(run->ini(), ini);
    }
  }
}

TEST_F(DpiChanges, AWheelSizeKeepsItsPixels) {
  hangFromAnEmptyFolder("/p/big.jpg");
  EXPECT_EQ(frameSize(), (PixelSize{1400, 1050}));
  wheel(-240);
  const PixelSize wheeled = frameSize();
  EXPECT_EQ(wheeled, (PixelSize{1157, 868}));
  exit();
  const std::string ini = run->ini();
  const std::string record = firstRecord();
  const auto sizes = storedSizes();
  for (const double dpi : {144.0, 120.0, 96.0, 75.0, 192.0, 96.0}) {
    startAt(dpi);
    EXPECT_EQ(frameSize(), wheeled) << dpi << " dpi";
    run->button(run->form1().Command2).click();
    EXPECT_EQ(frameSize(), wheeled) << dpi << " dpi";
    exit();
    EXPECT_EQ(storedSizes(), sizes) << dpi << " dpi";
    EXPECT_EQ(firstRecord(), record) << dpi << " dpi";
    if (dpi == 96) {
      EXPECT_EQ(run->ini(), ini);
    }
  }
  // A notch at 120 dpi: the new size is stored at that dpi, and kept from there.
  startAt(120);
  wheel(120);
  const PixelSize larger = frameSize();
  EXPECT_EQ(larger, (PixelSize{1273, 955}));
  exit();
  EXPECT_EQ(storedSizes()[0], "15300,11484");  // (1273 + 2) × 12, (955 + 2) × 12
  for (const double dpi : {96.0, 144.0}) {
    startAt(dpi);
    EXPECT_EQ(frameSize(), larger) << dpi << " dpi";
    exit();
  }
  // The middle button gives back the fitted size, which follows the dpi again.
  startAt(96);
  SimFrameWindow* f = run->frame(1);
  run->desktop.movePointer(f->state.rect.left + 5, f->state.rect.top + 5);
  run->desktop.pressButton(platform::kMiddleButton);
  run->desktop.releaseButton(platform::kMiddleButton);
  EXPECT_EQ(frameSize(), (PixelSize{1400, 1050}));
  exit();
  startAt(144);
  EXPECT_EQ(frameSize(), (PixelSize{1400, 1050}));
}

// Enlightenment runs at 75 dpi, 19.2 twips a pixel, where sizes written at 96 dpi do not come
// back to the same numbers.
TEST_F(DpiChanges, At75DpiAnUntouchedSlotIsNeitherResizedNorRewritten) {
  for (const bool noted : {false, true}) {
    run.reset();
    startAt(75);
    if (!noted) run->desktop.userSettings.clear();  // a photo.ini of an earlier version
    exit();
    const std::string written =
        "1,\"/p/red.jpg\",3000,1500,3630,2430\r\n"
        "0,\"/p/small.jpg\",495,660,1530,1230\r\n";
    run->writeIni(written);
    if (noted) {
      // As this program left it at 96 dpi.
      startAt(96);
      exit();
      ASSERT_EQ(run->ini().substr(0, written.size()), written);
    }
    for (const double dpi : {75.0, 75.0, 96.0, 75.0}) {
      startAt(dpi);
      EXPECT_EQ(frameSize(), (PixelSize{240, 160})) << dpi << " dpi, noted " << noted;
      run->combo().select("2");  // slot 2 measured too
      EXPECT_EQ(run->app->Slots.PhotoWidth(2), 1530) << dpi << " dpi, noted " << noted;
      exit();
      EXPECT_EQ(storedSizes()[0], "3630,2430") << dpi << " dpi, noted " << noted;
      EXPECT_EQ(storedSizes()[1], "1530,1230") << dpi << " dpi, noted " << noted;
      EXPECT_EQ(firstRecord(), written.substr(0, written.find('\r'))) << dpi << " dpi";
      if (dpi == 96) {
        EXPECT_EQ(run->ini().substr(0, written.size()), written);
      }
    }
  }
}

// Without a note, a size written at another dpi is told by its numbers where it can be: the
// photo hangs at its own size, never with bands beside it.
TEST_F(DpiChanges, ARecordOfAnEarlierVersionHangsItsPhotoAtItsOwnSize) {
  struct Case {
    double dpi;
    const char* sizes;
  };
  for (const Case c : {Case{144, "1530,1230"}, {120, "1530,1230"}, {96, "1020,820"}}) {
    run.reset();
    startAt(c.dpi);
    exit();
    run->desktop.userSettings.clear();
    run->writeIni(std::string("1,\"/p/small.jpg\",0,0,") + c.sizes + "\r\n");
    startAt(c.dpi);
    EXPECT_EQ(frameSize(), (PixelSize{100, 80})) << c.dpi << " " << c.sizes;
    exit();
    EXPECT_EQ(firstRecord(), std::string("1,\"/p/small.jpg\",0,0,") + c.sizes) << c.dpi;
  }
}

// A new photo in a slot is measured at the dpi it is chosen at, whatever the old one's note said.
TEST_F(DpiChanges, ANewPhotoIsMeasuredAfresh) {
  hangFromAnEmptyFolder("/p/small.jpg");
  exit();
  startAt(120);
  run->choosePhoto("/p/red.jpg");
  EXPECT_EQ(run->app->Slots.PhotoWidth(1), 242 * 12);
  EXPECT_EQ(run->app->Slots.PhotoHeight(1), 162 * 12);
  run->button(run->form1().Command2).click();
  EXPECT_EQ(frameSize(), (PixelSize{240, 160}));
  exit();
  startAt(96);
  EXPECT_EQ(frameSize(), (PixelSize{240, 160}));
}

}  // namespace
}  // namespace somorea::testing
