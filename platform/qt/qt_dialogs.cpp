// The file-open dialog and message boxes.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <cmath>
#include <memory>

#include "platform/posix/qt_paths.h"
#include "platform/posix/user_settings.h"
#include "platform/qt/photo_dialog.h"
#include "platform/qt/picture_prefetch.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_language.h"

namespace somorea::platform::qt {

namespace {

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

// Where the user's photos are: the folder of the photo chosen last (in this run or an earlier
// one), else the Pictures folder, else the home folder.
constexpr const char* kLastFolderKey = "FileDialog/LastPhotoFolder";

// $XDG_CONFIG_HOME/somorea/somorea.conf, read and replaced as safely as photo.ini.
std::unique_ptr<UserSettingsFile> UserSettings() { return std::make_unique<UserSettingsFile>(); }

QString StartFolder() {
  const QString last = UserSettings()->value(kLastFolderKey).toString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString pictures = qEnvironmentVariable("XDG_PICTURES_DIR");
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  const QString standard = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!standard.isEmpty() && standard != QDir::homePath() && QFileInfo(standard).isDir()) {
    return standard;
  }
  return QDir::homePath();
}

// Qt's dialog opens at its size for 96 dpi, where its fonts follow the screen's dpi: above it
// the address, the filter and the columns are cut. Its size, its side panel and its name column
// grow with the dpi here, within the screen.
void SizeForDpi(QFileDialog* dialog) {
  const double scale = dialog->logicalDpiY() / 96.0;
  if (scale <= 1.0) return;
  constexpr QSize kSizeAt96Dpi(640, 420);
  QSize wanted = (QSizeF(kSizeAt96Dpi) * scale).toSize().expandedTo(dialog->sizeHint());
  if (QScreen* screen = dialog->screen()) {
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
  }
  dialog->resize(wanted);
  if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
    const int side = static_cast<int>(std::lround(wanted.width() * 0.25));
    splitter->setSizes({side, wanted.width() - side});
  }
  if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    details->header()->resizeSection(0, static_cast<int>(std::lround(wanted.width() * 0.35)));
  }
}

}  // namespace

// Kept in the user's own configuration ($XDG_CONFIG_HOME/somorea), never in photo.ini.
void QtDesktop::rememberPhotoFolder(const QString& file) {
  const auto settings = UserSettings();
  settings->setValue(kLastFolderKey, QFileInfo(file).absolutePath());
  settings->sync();
}

std::optional<std::string> QtDesktop::showOpenDialog(const std::string& filter) {
  UseQtOwnTexts();
  QWidget* parent = QApplication::activeWindow();
  if (!openDialog_) {
    openDialog_ = new PhotoDialog(parent);
    SizeForDpi(openDialog_);
    // Qt's own names for the parts of its dialog; found once, as the search is not free.
    openDialogName_ = openDialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    openDialogList_ = openDialog_->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    // The file the name field names (typed, or chosen in the list) is decoded on a worker
    // while the user has yet to accept it: the load that follows the choice finds it ready.
    if (openDialogName_) {
      QObject::connect(openDialogName_, &QLineEdit::textChanged, this,
                       [this](const QString& name) { expectChoice(name); });
    }
  } else if (openDialog_->parentWidget() != parent) {
    openDialog_->setParent(parent, openDialog_->windowFlags());
  }
  StartAfresh(openDialogName_, openDialogList_);
  auto* dialog = static_cast<PhotoDialog*>(openDialog_.data());
  openDialog_->setDirectory(StartFolder());
  // Set on every use: this also selects the first entry again.
  openDialog_->setNameFilter(QtFilter(filter));
  dialog->startUse();
  const bool accepted = openDialog_->exec() == QDialog::Accepted;
  PutAway(openDialogName_);
  // A file whose name is not UTF-8 comes as its bytes: no QString holds them.
  QString shown;
  std::string file;
  if (!accepted) {
  } else if (const auto& bytes = dialog->chosenBytes()) {
    shown = QFile::decodeName(*bytes);
    file = bytes->toStdString();
  } else {
    shown = openDialog_->selectedUrls().value(0).toLocalFile();
    if (!shown.isEmpty()) file = ToNative(QDir::toNativeSeparators(shown));
  }
  // Only the chosen file's decode is kept for the load to come; nothing when none was chosen.
  if (dialogPrefetch_) {
    dialogPrefetch_->expectOnly(file.empty() || !choiceSize_ ? std::string() : file,
                                choiceSize_.value_or(PixelSize{}));
  }
  choiceMade_ = !file.empty();
  if (file.empty()) return std::nullopt;
  rememberPhotoFolder(shown);
  return file;
}

void QtDesktop::expectChoice(const QString& name) {
  if (name.isEmpty() || !openDialog_ || !choiceSize_) return;
  const QFileInfo info(QDir(openDialog_->directory()), name);
  if (!info.isFile()) return;
  if (!dialogPrefetch_) {
    dialogPrefetch_ = std::make_unique<PicturePrefetch>(
        std::vector<std::pair<std::string, PixelSize>>(), 1, false);
  }
  dialogPrefetch_->expectOnly(ToNative(info.absoluteFilePath()), *choiceSize_);
}

void QtDesktop::messageBox(const std::string& text, int style, const std::string& title) {
  UseQtOwnTexts();
  QMessageBox box((style & kMessageBoxCritical) ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  if (style & kMessageBoxSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace somorea::platform::qt
