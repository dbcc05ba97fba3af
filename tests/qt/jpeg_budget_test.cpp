// JPEGs that ask for more than any photo: thousands of scans, or a progressive picture whose
// coefficients alone take gigabytes, are refused as too large before they are decoded; a decode
// past its time, or no longer wanted, stops at once.
#include "platform/qt/jpeg_budget.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <filesystem>
#include <string>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {
namespace {

QByteArray Jpeg(int width, int height, bool progressive) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image));
  return bytes;
}

// The first scan (its header and coded data) repeated until the file has `scans` of them; the
// decoder takes each again.
QByteArray WithScans(QByteArray jpeg, int scans) {
  const qsizetype start = jpeg.indexOf("\xff\xda");
  qsizetype end = start + 2;
  while (!(static_cast<unsigned char>(jpeg[end]) == 0xFF && jpeg[end + 1] != 0 &&
           (static_cast<unsigned char>(jpeg[end + 1]) & 0xF8) != 0xD0)) {
    ++end;
  }
  const QByteArray scan = jpeg.mid(start, end - start);
  const int has = static_cast<int>(ReadJpegShape(jpeg.toStdString()).scans);
  for (int i = has; i < scans; ++i) jpeg.insert(end, scan);
  return jpeg;
}

// The frame header made to say another size; the coded data stays as it was.
QByteArray Sized(QByteArray jpeg, int width, int height) {
  for (const char* sof : {"\xff\xc0", "\xff\xc2"}) {
    const qsizetype at = jpeg.indexOf(sof);
    if (at < 0) continue;
    jpeg[at + 5] = static_cast<char>(height >> 8);
    jpeg[at + 6] = static_cast<char>(height & 255);
    jpeg[at + 7] = static_cast<char>(width >> 8);
    jpeg[at + 8] = static_cast<char>(width & 255);
  }
  return jpeg;
}

class JpegBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("somorea-jpeg-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const QByteArray& bytes) {
    const std::string path = (dir / name).string();
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // "ok", "too large" or "error".
  std::string load(const std::string& path, PixelSize within = {100, 100}) {
    try {
      desktop.loadPicture(path, within);
      return "ok";
    } catch (const PictureTooLarge& large) {
      EXPECT_GT(large.width, 0);
      return "too large";
    } catch (const PictureError&) {
      return "error";
    }
  }
  QtDesktop desktop;
  std::filesystem::path dir;
};

TEST_F(JpegBudget, WhatAPictureAsksForIsToldFromItsMarkers) {
  const JpegShape baseline = ReadJpegShape(Jpeg(64, 48, false).toStdString());
  EXPECT_TRUE(baseline.found);
  EXPECT_EQ(baseline.width, 64);
  EXPECT_EQ(baseline.height, 48);
  EXPECT_EQ(baseline.scans, 1);
  EXPECT_FALSE(baseline.wholeInMemory);
  const JpegShape progressive =
      ReadJpegShape(Sized(Jpeg(64, 48, true), 16384, 16384).toStdString());
  EXPECT_TRUE(progressive.wholeInMemory);
  EXPECT_GT(progressive.scans, 1);
  EXPECT_EQ(progressive.width, 16384);
  // Qt writes 4:2:0: a full plane of luma blocks and two quarter planes, 128 bytes a block.
  EXPECT_DOUBLE_EQ(progressive.coefficientBytes, 2048.0 * 2048 * 128 * 1.5);
  EXPECT_FALSE(ReadJpegShape("\xff\xd8\xff\xe0 not a photo").found);
}

TEST_F(JpegBudget, TooManyScansOrTooManyCoefficientsAreRefusedAsTooLarge) {
  const QByteArray progressive = Jpeg(256, 192, true);
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* result;
  };
  for (const Case& c : {
           Case{"a photo as encoders write it", progressive, "ok"},
           Case{"as many scans as any may have", WithScans(progressive, kMaxJpegScans), "ok"},
           Case{"one scan more", WithScans(progressive, kMaxJpegScans + 1), "too large"},
           Case{"a progressive 16384 × 16384 (805 MB of coefficients)",
                Sized(progressive, 16384, 16384), "too large"},
           Case{"a baseline one as large, shown small", Sized(Jpeg(256, 192, false), 16384, 16384),
                "ok"},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(write("photo.jpg", c.bytes)), c.result);
  }
}

TEST_F(JpegBudget, ADecodePastItsTimeIsTooLargeAndOneNoLongerWantedFails) {
  const std::string path = write("photo.jpg", Jpeg(256, 192, true));
  const auto now = std::chrono::steady_clock::now();
  EXPECT_THROW(LoadPictureFile(path, {100, 100}, {}, {now - std::chrono::seconds(1), nullptr}),
               PictureTooLarge);
  std::atomic<bool> cancelled{true};
  try {
    LoadPictureFile(path, {100, 100}, {}, BudgetFromNow(&cancelled));
    ADD_FAILURE() << "decoded";
  } catch (const PictureTooLarge&) {
    ADD_FAILURE() << "a cancelled decode taken for a large picture";
  } catch (const PictureError&) {
  }
  cancelled = false;
  EXPECT_NE(LoadPictureFile(path, {100, 100}, {}, BudgetFromNow(&cancelled)).picture, nullptr);
}

}  // namespace
}  // namespace somorea::platform::qt
