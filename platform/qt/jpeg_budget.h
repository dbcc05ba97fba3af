// What decoding a JPEG will cost, told from its markers before any decoding: a progressive
// file (or one of several scans) holds every coefficient of the picture in memory until its last
// scan, and each scan is one more pass over all of them. A small file can ask for gigabytes or
// for minutes: such a file is refused as too large before it is decoded.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <string_view>

#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

// Scans a JPEG may have, as libjpeg-turbo's own bound for them (its scan limit); cameras and
// encoders write at most a few dozen.
inline constexpr int kMaxJpegScans = 500;

struct JpegShape {
  bool found = false;  // a frame header was read
  int width = 0;
  int height = 0;
  int scans = 0;
  bool wholeInMemory = false;   // progressive, or several scans: every coefficient kept
  double coefficientBytes = 0;  // what those coefficients take
};

// The frame header and the number of scans of the JPEG in bytes (as far as they go).
JpegShape ReadJpegShape(std::string_view bytes);

// A JPEG file's bytes for the decoder, in small pieces while its budget lasts: past the
// deadline, or once cancelled, every read fails, and the decoder ends at once as it does at a
// file cut short. The pieces are small so that it stops soon after, even where each holds
// many scans.
class BudgetedJpeg : public QIODevice {
 public:
  BudgetedJpeg(QIODevice& file, const DecodeBudget& budget);
  bool isSequential() const override { return false; }
  qint64 size() const override { return bytes_.size(); }
  // Whether decoding it stays within one picture's memory (`limit` bytes; 0: no limit) and
  // within the scans any real photo has.
  bool fits(double limit) const;
  const JpegShape& shape() const { return shape_; }
  bool timedOut() const { return timedOut_; }
  bool cancelled() const { return cancelled_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  bool whole_ = false;
  JpegShape shape_;
  DecodeBudget budget_;
  bool timedOut_ = false;
  bool cancelled_ = false;
};

}  // namespace somorea::platform::qt
