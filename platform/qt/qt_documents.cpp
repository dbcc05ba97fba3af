// Opening a document with the desktop's program for it, the installed data files, and a text
// shown in a window of the program's own where no program opens it.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/posix/qt_paths.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"

#ifndef SOMOREA_BIN_TO_DATA
#error "SOMOREA_BIN_TO_DATA: the installed data folder relative to the program's"
#endif

namespace somorea::platform::qt {

namespace {

// The desktop entry of that name in the applications folders: "kde-org.kate.desktop" may also
// be kde/org.kate.desktop. Empty when there is none.
QString DesktopEntryFile(const QString& name) {
  QString relative = name;
  while (true) {
    const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, relative);
    if (!found.isEmpty()) return found;
    const qsizetype dash = relative.indexOf(QLatin1Char('-'));
    if (dash < 0) return {};
    relative[dash] = QLatin1Char('/');
  }
}

// Whether the entry starts a program of its own window: one that runs in a terminal (vim,
// nano) shows the help in whatever terminal the opener finds, often without a Japanese font.
bool OpensInAWindow(const QString& entryFile) {
  QFile file(entryFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).trimmed() != QLatin1String("Terminal")) continue;
    return line.mid(equals + 1).trimmed() != QLatin1String("true");
  }
  return true;
}

// Whether the desktop names a program for the file's type that opens it in a window of its
// own. Without one, xdg-open falls back to whatever it finds (a text editor in a terminal, a
// console browser), or to nothing at all.
bool DesktopHasProgramFor(const QString& file) {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
    return false;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                        QMimeDatabase().mimeTypeForFile(file).name()});
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return false;
  // The first line names the entry; a name the applications folders do not hold is no program.
  const QString entry = QString::fromUtf8(process.readAllStandardOutput()).section('\n', 0, 0);
  if (entry.trimmed().isEmpty()) return false;
  const QString entryFile = DesktopEntryFile(entry.trimmed());
  return !entryFile.isEmpty() && OpensInAWindow(entryFile);
}

}  // namespace

bool QtDesktop::openDocument(const std::string& path) {
  // The desktop's opener takes a file URL, which needs an absolute, clean path.
  const QString absolute = QDir::cleanPath(QFileInfo(FromNative(path)).absoluteFilePath());
  if (!DesktopHasProgramFor(absolute)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

std::optional<std::string> QtDesktop::installedFile(const std::string& name) const {
  // Found beside the program as the install laid it out, so a staged install finds its own.
  const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" +
                                       SOMOREA_BIN_TO_DATA + "/" + FromNative(name));
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return ToNative(path);
}

void QtDesktop::showText(const std::string& title, const std::string& text) {
  QString body = QString::fromUtf8(text);
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  if (!textWindow_) {
    textWindow_ = new QWidget(nullptr, Qt::Window);
    textWindow_->setAttribute(Qt::WA_DeleteOnClose);
    auto* view = new QPlainTextEdit(textWindow_);
    view->setObjectName(QStringLiteral("text"));
    view->setReadOnly(true);
    view->setFont(JapaneseFont({"ＭＳ ゴシック", 10, false}));
    auto* layout = new QVBoxLayout(textWindow_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    textWindow_->resize(600, 560);
    // Closed from the keyboard as a viewer is: Escape, or Ctrl+W.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      auto* close = new QShortcut(keys, textWindow_);
      QObject::connect(close, &QShortcut::activated, textWindow_, &QWidget::close);
    }
  }
  textWindow_->setWindowTitle(QString::fromStdString(title));
  textWindow_->findChild<QPlainTextEdit*>(QStringLiteral("text"))->setPlainText(body);
  textWindow_->show();
  textWindow_->raise();
  textWindow_->activateWindow();
}

}  // namespace somorea::platform::qt
