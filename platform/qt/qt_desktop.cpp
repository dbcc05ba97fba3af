#include "platform/qt/qt_desktop.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QUrl>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/qt/pointer_tracker.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

namespace {

QString FromNative(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

// "name|patterns|name|patterns|" as Qt's "name (patterns);;name (patterns)". "*.*" means every
// file, with or without a dot.
QString QtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern == "*.*") pattern = "*";
    }
    entries << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

// The program speaks Japanese whatever the locale, so Qt's own texts in its dialogs (Open,
// Cancel, file types) follow. Loaded on the first dialog: start-up does not need them.
void UseJapaneseQtTexts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

}  // namespace

QtDesktop::QtDesktop() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const double dpiX = screen->logicalDotsPerInchX() * screen->devicePixelRatio();
    const double dpiY = screen->logicalDotsPerInchY() * screen->devicePixelRatio();
    if (dpiX > 0) twipsPerPixelX_ = static_cast<float>(1440.0 / dpiX);
    if (dpiY > 0) twipsPerPixelY_ = static_cast<float>(1440.0 / dpiY);
  }
}

QtDesktop::~QtDesktop() { delete openDialog_; }

int QtDesktop::toPixelsX(Twips twips) const {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixelX_));
}
int QtDesktop::toPixelsY(Twips twips) const {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixelY_));
}
Twips QtDesktop::toTwipsX(int pixels) const {
  return static_cast<Twips>(pixels * static_cast<double>(twipsPerPixelX_));
}
Twips QtDesktop::toTwipsY(int pixels) const {
  return static_cast<Twips>(pixels * static_cast<double>(twipsPerPixelY_));
}

Point QtDesktop::cursorPosition() {
  if (!pointer_) pointer_ = std::make_unique<PointerTracker>();
  const QPoint p = pointer_->position();
  return {p.x(), p.y()};
}

std::string QtDesktop::currentDirectory() const {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}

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

}  // namespace

Picture QtDesktop::loadPicture(const std::string& path) {
  if (path.empty()) return nullptr;
  // The file is opened once: what it is now (fstat of the open file) decides whether the
  // picture decoded from it before still stands for it, and the decoder reads from it.
  QFile file(FromNative(path));
  if (!file.open(QIODevice::ReadOnly)) throw PictureError(file.errorString().toStdString());
  struct stat info {};
  std::optional<PictureKey> key;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (!error && ::fstat(file.handle(), &info) == 0) {
    key = PictureKey(absolute.lexically_normal().string(), static_cast<long long>(info.st_size),
                     Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim),
                     static_cast<unsigned long long>(info.st_dev),
                     static_cast<unsigned long long>(info.st_ino));
    const auto known = pictures_.find(*key);
    if (known != pictures_.end()) {
      if (Picture picture = known->second.lock()) return picture;
    }
  }
  QImageReader reader(&file);
  // The format from the file's first bytes, as the readers themselves tell it, so that only the
  // reader of that format is loaded; anything else is left to every reader Qt has.
  const QByteArray format = FormatOf(file.peek(8));
  if (format.isEmpty()) {
    reader.setDecideFormatFromContent(true);
  } else {
    reader.setFormat(format);
  }
  QImage image = MappedImageFor(reader);
  // The first frame of an animated GIF.
  if (!reader.read(&image) || image.isNull()) {
    throw PictureError(reader.errorString().toStdString());
  }
  // Converted once here, so that painting never converts.
  if (image.format() != QImage::Format_RGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied) {
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
  }
  Picture picture = std::make_shared<QtPicture>(std::move(image));
  std::erase_if(pictures_, [](const auto& entry) { return entry.second.expired(); });
  if (key) pictures_[*key] = picture;
  return picture;
}

std::optional<std::string> QtDesktop::readFile(const std::string& path, std::size_t maxBytes) {
  QFile file(FromNative(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.read(static_cast<qint64>(maxBytes));
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

std::string QtDesktop::replaceFile(const std::string& path, const std::string& bytes) {
  QSaveFile file(FromNative(path));
  // Unbuffered: a buffered write reports success and a failing flush inside commit() is not
  // always seen, which would put a cut-short file in place of the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return file.errorString().toStdString();
  }
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size())) {
    const std::string error = file.errorString().toStdString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return "";
}

std::unique_ptr<FrameWindow> QtDesktop::createFrame(const FrameDesign& design) {
  return std::make_unique<QtFrameWindow>(*this, design);
}

std::unique_ptr<FormWindow> QtDesktop::createForm(const FormDesign& design) {
  return std::make_unique<QtFormWindow>(*this, design);
}

IconHandle QtDesktop::registerIcon(const QIcon& icon) {
  const IconHandle handle = static_cast<IconHandle>(icons_.size() + 1);
  icons_[handle] = icon;
  return handle;
}

void QtDesktop::notifyIcon(std::uint32_t message, const TrayIconData& data) {
  const auto key = std::make_pair(data.hWnd, data.uID);
  if (message == NIM_DELETE) {
    const auto it = trayIcons_.find(key);
    if (it == trayIcons_.end()) return;
    // The delete may come from inside the icon's own click (the exit command): hide it now and
    // let it go once that click is over.
    QSystemTrayIcon* icon = it->second.release();
    trayIcons_.erase(it);
    icon->hide();
    icon->deleteLater();
    return;
  }
  if (message != NIM_ADD || trayIcons_.count(key)) return;
  auto icon = std::make_unique<QSystemTrayIcon>();
  if (data.uFlags & NIF_ICON) icon->setIcon(icons_[data.hIcon]);
  if (data.uFlags & NIF_TIP) {
    icon->setToolTip(
        QString::fromUtf8(data.szTip, static_cast<int>(strnlen(data.szTip, sizeof data.szTip))));
  }
  if (data.uFlags & NIF_MESSAGE) {
    // The tray reports clicks; a left click arrives as a left press, a right click as a right
    // press, through the window's mouse-move handler as the icon's messages do.
    const WindowHandle hWnd = data.hWnd;
    QObject::connect(icon.get(), &QSystemTrayIcon::activated, this,
                     [this, hWnd](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::Trigger)
                         deliverTrayMessage(hWnd, WM_LBUTTONDOWN);
                       if (reason == QSystemTrayIcon::Context)
                         deliverTrayMessage(hWnd, WM_RBUTTONDOWN);
                     });
  }
  icon->show();
  trayIcons_[key] = std::move(icon);
}

void QtDesktop::deliverTrayMessage(WindowHandle hWnd, int mouseMessage) {
  const auto form = forms_.find(hWnd);
  if (form == forms_.end()) return;
  form->second->deliverMouseMove(
      0, 0, static_cast<float>(mouseMessage * static_cast<double>(twipsPerPixelX_)), 0);
}

namespace {

// A dialog shown again starts as a new one would: no file named, none selected in its list.
void StartAfresh(QLineEdit* name, QAbstractItemView* list) {
  if (name) {
    name->clear();
    if (QCompleter* completion = name->completer()) completion->setWidget(name);
  }
  if (list && list->selectionModel()) list->selectionModel()->clear();
}

// The name completion waits for its folder's listing and may pop up once that arrives, after
// the dialog was closed; cut off from the field it stays down until the next use.
void PutAway(QLineEdit* name) {
  if (!name) return;
  if (QCompleter* completion = name->completer()) completion->setWidget(nullptr);
}

}  // namespace

std::optional<std::string> QtDesktop::showOpenDialog(const std::string& filter) {
  UseJapaneseQtTexts();
  QWidget* parent = QApplication::activeWindow();
  if (!openDialog_) {
    // No directory given: the dialog opens where the last one was left, as a new one would.
    openDialog_ = new QFileDialog(parent, QString(), QString(), QString());
    openDialog_->setFileMode(QFileDialog::ExistingFile);
    // Qt's own names for the parts of its dialog; found once, as the search is not free.
    openDialogName_ = openDialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    openDialogList_ = openDialog_->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  } else if (openDialog_->parentWidget() != parent) {
    openDialog_->setParent(parent, openDialog_->windowFlags());
  }
  StartAfresh(openDialogName_, openDialogList_);
  // Set on every use: this also selects the first entry again.
  openDialog_->setNameFilter(QtFilter(filter));
  const bool accepted = openDialog_->exec() == QDialog::Accepted;
  PutAway(openDialogName_);
  if (!accepted) return std::nullopt;
  const QString file = openDialog_->selectedUrls().value(0).toLocalFile();
  if (file.isEmpty()) return std::nullopt;
  return ToNative(QDir::toNativeSeparators(file));
}

void QtDesktop::messageBox(const std::string& text, int style, const std::string& title) {
  UseJapaneseQtTexts();
  QMessageBox box((style & 16) ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  if (style & kMessageBoxSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

void QtDesktop::openDocument(const std::string& path) {
  // The desktop's opener takes a file URL, which needs an absolute, clean path.
  const QString absolute = QDir::cleanPath(QFileInfo(FromNative(path)).absoluteFilePath());
  QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

void QtDesktop::endProcess() { QCoreApplication::exit(0); }

void QtDesktop::requestEnd() {
  if (ending_) return;
  ending_ = true;
  if (onEndRequest) onEndRequest();
}

}  // namespace somorea::platform::qt
