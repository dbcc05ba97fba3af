// Decoding picture files, and the picture last decoded from each file.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <utility>

#include "platform/posix/end_signals.h"
#include "platform/posix/qt_paths.h"
#include "platform/posix/regular_file.h"
#include "platform/qt/jpeg_budget.h"
#include "platform/qt/picture_prefetch.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

namespace {

long long Nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Sets up the pages of a new picture's memory in one step, before the decoder fills it row by
// row: one page fault at a time costs about twice as much (a 12 MB picture: 7 to 9 ms here).
// Memory that malloc hands back from a picture let go is mapped already and is left as it is.
void MapAhead(uchar* bits, qsizetype bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(bits);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + static_cast<std::uintptr_t>(bytes)) / page * page;
  if (end <= first) return;
  unsigned char head = 0;
  unsigned char tail = 0;
  if (mincore(reinterpret_cast<void*>(first), page, &head) == 0 &&
      mincore(reinterpret_cast<void*>(end - page), page, &tail) == 0 && (head & 1) && (tail & 1)) {
    return;
  }
  // A kernel without it (before 5.14) refuses, and the pages come one fault at a time as before.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)bits;
  (void)bytes;
#endif
}

// The image the reader will decode into, its memory mapped ahead; a null image when the reader
// cannot tell the size and format before decoding (it then allocates as it goes), or when the
// picture is larger than it would allocate.
QImage MappedImageFor(QImageReader& reader) {
  QImage image;
  const QSize size = reader.size();
  const QImage::Format format = reader.imageFormat();
  if (!size.isValid() || format == QImage::Format_Invalid) return image;
  if (!QImageIOHandler::allocateImage(size, format, &image)) return QImage();
  MapAhead(image.bits(), image.sizeInBytes());
  return image;
}

// The picture formats the program offers, by their signatures; empty for any other file.
QByteArray FormatOf(const QByteArray& head) {
  if (head.startsWith("\xff\xd8\xff")) return "jpeg";
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return "gif";
  if (head.startsWith("BM")) return "bmp";
  return {};
}

QSize Transposed(QSize size, bool turned) { return turned ? size.transposed() : size; }

// The largest pixel count a JPEG may have: its decoder's own tables grow with it even where the
// picture is decoded small (a progressive file holds all its coefficients), and 2^28 pixels
// still take the largest photos phones make (200 megapixels).
constexpr double kJpegPixelLimit = 268435456.0;

// The memory one decoded image may take, in bytes; 0 for no limit.
double AllocationLimit() { return std::max(0, QImageReader::allocationLimit()) * 1024.0 * 1024.0; }

// Whether decoding a picture of `stored` pixels down to `kept` stays within the memory that
// the decoder allows for one image: a JPEG is decoded at the smallest of libjpeg's scales
// 1/8 … 8/8 that still covers the kept size, any other format whole before it is scaled.
bool DecodeFits(const QByteArray& format, QSize stored, QSize kept) {
  const double limit = AllocationLimit();
  if (limit <= 0) return true;  // no limit set
  const double bytesPerPixel = 4;
  if (format != "jpeg") return stored.width() * bytesPerPixel * stored.height() <= limit;
  if (static_cast<double>(stored.width()) * stored.height() > kJpegPixelLimit) return false;
  for (int eighths = 1; eighths <= 8; ++eighths) {
    const double w = std::ceil(stored.width() * eighths / 8.0);
    const double h = std::ceil(stored.height() * eighths / 8.0);
    if (w >= kept.width() && h >= kept.height()) return w * h * bytesPerPixel <= limit;
  }
  return false;
}

// Opens the file once: what it is now (fstat of the open file) decides whether the picture
// decoded from it before still stands for it, and the decoder reads from it.
void OpenPicture(QFile& file, const std::string& path) {
  std::string why;
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) throw PictureError(why);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw PictureError(file.errorString().toStdString());
  }
}

// The open file as it is now; nothing when it cannot be told.
std::optional<PictureKey> KeyOf(const QFile& file, const std::string& path) {
  struct stat info {};
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error || ::fstat(file.handle(), &info) != 0) return std::nullopt;
  return PictureKey(absolute.lexically_normal().string(), static_cast<long long>(info.st_size),
                    Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim),
                    static_cast<unsigned long long>(info.st_dev),
                    static_cast<unsigned long long>(info.st_ino));
}

// The reader of the file's format, as its first bytes tell it, so that only that reader is
// loaded; anything else is left to every reader Qt has. Upright as the camera's orientation tag
// says.
void ChooseReader(QImageReader& reader, const QByteArray& format) {
  if (format.isEmpty()) {
    reader.setDecideFormatFromContent(true);
  } else {
    reader.setFormat(format);
  }
  reader.setAutoTransform(true);
}

// Sets the reader to make only the pixels shown within `shownWithin`, refusing a picture that
// would take more memory than a decode may; the image to decode into, its memory mapped ahead,
// where the picture is decoded as it is stored. `stored` is the stored image's size, before it
// is turned.
QImage PlanDecode(QImageReader& reader, const QByteArray& format, const BudgetedJpeg* jpeg,
                  PixelSize shownWithin, QSize stored, bool turned) {
  if (!stored.isValid() || stored.isEmpty()) return {};
  const QSize own = Transposed(stored, turned);
  const PixelSize keep =
      FitInside({own.width(), own.height()}, shownWithin.empty() ? PixelSize{} : shownWithin);
  const QSize kept = Transposed(QSize(keep.width, keep.height), turned);
  if (!DecodeFits(format, stored, kept) || (jpeg && !jpeg->fits(AllocationLimit()))) {
    throw PictureTooLarge(own.width(), own.height());
  }
  if (kept != stored) {
    // libjpeg decodes at a reduced scale, the rest is scaled smoothly: only the pixels shown
    // are ever made.
    reader.setScaledSize(kept);
  } else if (reader.transformation() == QImageIOHandler::TransformationNone) {
    return MappedImageFor(reader);
  }
  return {};
}

// A JPEG's decode that its budget cut short: cancelled, or too long for its size.
void ThrowIfCutShort(const BudgetedJpeg& jpeg, QSize stored, bool turned) {
  if (jpeg.cancelled()) throw PictureError("decode cancelled");
  if (!jpeg.timedOut()) return;
  const QSize own = stored.isValid() ? Transposed(stored, turned)
                                     : QSize(jpeg.shape().width, jpeg.shape().height);
  if (own.isEmpty()) throw PictureError("decode took too long");
  throw PictureTooLarge(own.width(), own.height());
}

// Converted once here, so that painting never converts.
void ToPaintedFormat(QImage& image) {
  if (image.format() != QImage::Format_RGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied) {
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
  }
}

}  // namespace

LoadedPicture LoadPictureFile(const std::string& path, PixelSize shownWithin,
                              const std::function<Picture(const PictureKey&)>& known,
                              const DecodeBudget& budget) {
  LoadedPicture loaded;
  QFile file;
  OpenPicture(file, path);
  loaded.key = KeyOf(file, path);
  if (loaded.key && known) {
    // Shared when it keeps every pixel that this use shows.
    if (Picture picture = known(*loaded.key); Covers(picture, shownWithin)) {
      loaded.picture = std::move(picture);
      return loaded;
    }
  }
  const QByteArray format = FormatOf(file.peek(8));
  // A JPEG is read within its budget of time; the other formats take one pass.
  std::optional<BudgetedJpeg> jpeg;
  if (format == "jpeg") jpeg.emplace(file, budget);
  QImageReader reader(jpeg ? static_cast<QIODevice*>(&*jpeg) : &file);
  ChooseReader(reader, format);
  const QSize stored = reader.size();
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  QImage image = PlanDecode(reader, format, jpeg ? &*jpeg : nullptr, shownWithin, stored, turned);
  // The first frame of an animated GIF.
  const bool read = reader.read(&image) && !image.isNull();
  if (jpeg) ThrowIfCutShort(*jpeg, stored, turned);
  if (!read) throw PictureError(reader.errorString().toStdString());
  ToPaintedFormat(image);
  const QSize own =
      stored.isValid() && !stored.isEmpty() ? Transposed(stored, turned) : image.size();
  loaded.picture =
      std::make_shared<QtPicture>(std::move(image), PixelSize{own.width(), own.height()}, path);
  return loaded;
}

Picture QtDesktop::loadPicture(const std::string& path, PixelSize shownWithin) {
  if (path.empty()) return nullptr;
  if (std::exchange(choiceMade_, false)) choiceSize_ = shownWithin;
  const auto known = [this, shownWithin](const PictureKey& key) -> Picture {
    const auto cached = pictures_.find(key);
    if (cached != pictures_.end()) {
      if (Picture picture = cached->second.lock(); Covers(picture, shownWithin)) {
        return picture;
      }
    }
    // Decoded ahead (at start-up, or while the file dialog named it) from the file as it
    // is now.
    if (Picture picture = prefetch_ ? prefetch_->take(key) : nullptr) return picture;
    return dialogPrefetch_ ? dialogPrefetch_->take(key) : nullptr;
  };
  // Decoded on a thread of its own, within its budget; the handler waits for it, yet an end
  // signal stops the decode at once, so that the program ends when asked.
  std::atomic<bool> cancel{false};
  std::future<LoadedPicture> decode = std::async(std::launch::async, [&] {
    return LoadPictureFile(path, shownWithin, known, BudgetFromNow(&cancel));
  });
  while (decode.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (!cancel && EndSignalPending()) {
      // Also what the decode may wait for, decoded ahead.
      cancel = true;
      if (prefetch_) prefetch_->cancelAll();
      if (dialogPrefetch_) dialogPrefetch_->cancelAll();
    }
  }
  const LoadedPicture loaded = decode.get();
  std::erase_if(pictures_, [](const auto& entry) { return entry.second.expired(); });
  if (loaded.key) pictures_[*loaded.key] = loaded.picture;
  return loaded.picture;
}

}  // namespace somorea::platform::qt
