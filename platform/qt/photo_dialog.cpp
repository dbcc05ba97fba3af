/*
 * Adds files whose names are not UTF-8 to Qt's file dialog, and returns a chosen one as raw bytes.
 * UndecodableFiles reads the folder through the system calls, and the proxy model appends what it
 * finds after the source's rows, marking those indexes with a tag of their own. The overrides ask
 * isAdded() or isFolder() first and leave the rest to the base class. The dialog catches
 * activation, selection and acceptance of the added rows, where Qt's own code would look for a
 * file it does not know. The bytes are kept throughout; the text from ShownName serves only for
 * display and matching.
 */
#include "platform/qt/photo_dialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace somorea::platform::qt {

namespace {

// Marks the added rows' indexes; the source's own hold its nodes.
char addedRowTag;
// The address of a variable of this file cannot be that of a source node, so comparing pointers is
// enough to tell the rows apart.
void* AddedTag() { return &addedRowTag; }

bool IsUtf8(const QByteArray& name) {
  // Stateless, so that a name ending in the middle of a character counts as an error instead of
  // waiting for more bytes.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The call alone decodes nothing yet: the conversion to QString runs the decoder, and hasError()
  // has an answer only after it.
  const QString text = decode(name);
  return !decode.hasError();
}

// The expression is anchored, so a pattern must cover the whole name; with case ignored, "*.jpg"
// also takes "A.JPG". No patterns means no filter.
bool Matches(const QString& shown, const QStringList& patterns) {
  if (patterns.isEmpty()) return true;
  return std::any_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    return wildcard.match(shown).hasMatch();
  });
}

}  // namespace

// A folder that cannot be opened gives an empty list, the same as one without such files.
std::vector<UndecodableFile> UndecodableFiles(const QByteArray& folder, bool withHidden) {
  std::vector<UndecodableFile> names;
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  // On success the stream owns the descriptor and closedir() closes it; only on failure must it be
  // closed by hand.
  DIR* entries = ::fdopendir(fd);
  if (!entries) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(entries)) {
    // Copied, as the entry may be overwritten by the next readdir().
    const QByteArray name(entry->d_name);
    if (IsUtf8(name)) continue;  // Qt lists it
    if (name.startsWith('.') && !withHidden) continue;
    // A link counts as what it leads to, as in Qt's listing.
    struct stat info {};
    // Looked up relative to the open folder, so its path is not resolved again. A link that leads
    // nowhere fails here and is skipped.
    if (::fstatat(fd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(
        {name, static_cast<qint64>(info.st_size),
         QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(info.st_mtim.tv_sec) * 1000 +
                                        info.st_mtim.tv_nsec / 1000000)});
  }
  ::closedir(entries);
  // readdir() promises no order, and the place in this list decides a file's row.
  std::sort(names.begin(), names.end(),
            [](const UndecodableFile& a, const UndecodableFile& b) { return a.name < b.name; });
  return names;
}

// This cannot be undone: "a" followed by byte E8 and "a" followed by E9 both show as "a" and
// U+FFFD. Never build a path for opening a file from it.
QString ShownName(const QByteArray& name) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  return decode(name);
}

// -- the model --------------------------------------------------------------------------------

void UndecodableFilesModel::setSourceModel(QAbstractItemModel* source) {
  // The base knows nothing of the connections made below, so they are cut here before the source
  // changes.
  if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
  folder_ = QPersistentModelIndex();
  names_.clear();
  QIdentityProxyModel::setSourceModel(source);
  if (!source) return;
  // The base call above has just connected its own layout handlers; they must go, or each layout
  // change would be passed on twice.
  disconnect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, nullptr);
  disconnect(source, &QAbstractItemModel::layoutChanged, this, nullptr);
  connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
          &UndecodableFilesModel::layoutComing);
  connect(source, &QAbstractItemModel::layoutChanged, this, &UndecodableFilesModel::layoutDone);
  if (QFileSystemModel* model = files()) {
    connect(model, &QFileSystemModel::rootPathChanged, this, &UndecodableFilesModel::show);
    // The signal tells only of later changes, so the present folder is listed at once.
    show(model->rootPath());
  }
}

QList<QPersistentModelIndex> UndecodableFilesModel::mapParents(
    const QList<QPersistentModelIndex>& parents) const {
  QList<QPersistentModelIndex> mapped;
  for (const QPersistentModelIndex& parent : parents) {
    // An invalid parent stands for the top level and has to stay invalid.
    mapped << (parent.isValid() ? QPersistentModelIndex(mapFromSource(parent))
                                : QPersistentModelIndex());
  }
  return mapped;
}

void UndecodableFilesModel::layoutComing(const QList<QPersistentModelIndex>& parents,
                                         QAbstractItemModel::LayoutChangeHint hint) {
  // Emitted before the indexes are collected, because listeners such as selection models may make
  // persistent indexes of their own when they hear it, and those must be carried over too.
  Q_EMIT layoutAboutToBeChanged(mapParents(parents), hint);
  layoutProxies_.clear();
  layoutSources_.clear();
  for (const QModelIndex& proxy : persistentIndexList()) {
    if (isAdded(proxy)) continue;  // stays where it is: after the source's rows
    layoutProxies_ << proxy;
    // The source keeps its persistent indexes right through the sort, so layoutDone() can map each
    // one back to find the new row.
    layoutSources_ << QPersistentModelIndex(mapToSource(proxy));
  }
}

void UndecodableFilesModel::layoutDone(const QList<QPersistentModelIndex>& parents,
                                       QAbstractItemModel::LayoutChangeHint hint) {
  for (qsizetype i = 0; i < layoutProxies_.size(); ++i) {
    // Moved before layoutChanged goes out, so that listeners find their indexes already in the new
    // places. A row the source has dropped maps to an invalid index.
    changePersistentIndex(layoutProxies_.at(i), mapFromSource(layoutSources_.at(i)));
  }
  layoutProxies_.clear();
  layoutSources_.clear();
  Q_EMIT layoutChanged(mapParents(parents), hint);
}

QFileSystemModel* UndecodableFilesModel::files() const {
  // Null without a source or with one of another class; no rows are added then.
  return qobject_cast<QFileSystemModel*>(sourceModel());
}

void UndecodableFilesModel::refresh() {
  if (QFileSystemModel* model = files()) show(model->rootPath());
}

// Replaces the added rows: the old ones are removed while folder_ still names their parent, then
// the new folder is read and its files are inserted. Both steps are announced to the views, so a
// refresh of the same folder also drops the selection of an added file.
void UndecodableFilesModel::show(const QString& folder) {
  QFileSystemModel* model = files();
  if (!model) return;
  if (!names_.empty()) {
    if (folder_.isValid()) {
      const int first = shownRows();
      // With 10 source rows and 3 added ones, this removes rows 10 to 12.
      beginRemoveRows(mapFromSource(folder_), first, first + static_cast<int>(names_.size()) - 1);
      names_.clear();
      endRemoveRows();
    } else {
      // The source has dropped the folder itself, so there is no parent left under which to
      // announce a removal.
      names_.clear();
    }
  }
  folderPath_ = folder;
  folder_ =
      folder.isEmpty() ? QPersistentModelIndex() : QPersistentModelIndex(model->index(folder));
  if (!folder_.isValid()) return;
  std::vector<UndecodableFile> found;
  for (UndecodableFile& file :
       UndecodableFiles(QFile::encodeName(folder), model->filter().testFlag(QDir::Hidden))) {
    if (Matches(ShownName(file.name), model->nameFilters())) found.push_back(std::move(file));
  }
  if (found.empty()) return;
  const int first = shownRows();
  // names_ is filled only after this call, as rowCount() must still give the old number when it is
  // made.
  beginInsertRows(mapFromSource(folder_), first, first + static_cast<int>(found.size()) - 1);
  names_ = std::move(found);
  endInsertRows();
}

QByteArray UndecodableFilesModel::folder() const { return QFile::encodeName(folderPath_); }

bool UndecodableFilesModel::isAdded(const QModelIndex& index) const {
  // The model is compared first, since an internal pointer means something only to the model that
  // made it.
  return index.isValid() && index.model() == this && index.internalPointer() == AddedTag();
}

bool UndecodableFilesModel::isFolder(const QModelIndex& proxyParent) const {
  // Without the validity check, an invalid folder_ would equal the top level, which also maps to
  // an invalid index, and the added rows would turn up there.
  return folder_.isValid() && !isAdded(proxyParent) && mapToSource(proxyParent) == folder_;
}

int UndecodableFilesModel::shownRows() const {
  // Counted anew each time: QFileSystemModel fills a folder in the background, and the added rows
  // move down as it grows.
  return sourceModel() && folder_.isValid() ? sourceModel()->rowCount(folder_) : 0;
}

// The pointer leads into names_ and holds only until the next show().
const UndecodableFile* UndecodableFilesModel::fileAt(const QModelIndex& index) const {
  if (!isAdded(index)) return nullptr;
  // With 10 source rows, row 12 is names_[2]. An index kept from an earlier listing may fall
  // outside, hence the check below.
  const int added = index.row() - shownRows();
  if (added < 0 || added >= static_cast<int>(names_.size())) return nullptr;
  return &names_[static_cast<std::size_t>(added)];
}

std::optional<QByteArray> UndecodableFilesModel::nameAt(const QModelIndex& index) const {
  const UndecodableFile* file = fileAt(index);
  return file ? std::optional<QByteArray>(file->name) : std::nullopt;
}

std::optional<QByteArray> UndecodableFilesModel::nameShownAs(const QString& shown) const {
  std::optional<QByteArray> match;
  for (const UndecodableFile& file : names_) {
    if (ShownName(file.name) != shown) continue;
    if (match) return std::nullopt;  // two files look alike: only the list tells them apart
    match = file.name;
  }
  return match;
}

QModelIndex UndecodableFilesModel::index(int row, int column, const QModelIndex& parent) const {
  if (isFolder(parent)) {
    const int shown = shownRows();
    // Rows from the source's count on are added ones; those before it, and negative ones, go to
    // the base.
    if (row >= shown) {
      if (row - shown >= static_cast<int>(names_.size()) || column < 0 ||
          column >= columnCount(parent)) {
        return {};
      }
      return createIndex(row, column, AddedTag());
    }
  }
  return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex UndecodableFilesModel::parent(const QModelIndex& child) const {
  // The tag leads to no node from which the base could find a parent, but all added rows lie in
  // the one folder.
  if (isAdded(child)) return mapFromSource(folder_);
  return QIdentityProxyModel::parent(child);
}

QModelIndex UndecodableFilesModel::sibling(int row, int column, const QModelIndex& index) const {
  // Through index(), so that the row asked for may be an added one or one of the source's.
  if (isAdded(index)) return this->index(row, column, parent(index));
  return QIdentityProxyModel::sibling(row, column, index);
}

int UndecodableFilesModel::rowCount(const QModelIndex& parent) const {
  if (isAdded(parent)) return 0;
  const int rows = QIdentityProxyModel::rowCount(parent);
  return isFolder(parent) ? rows + static_cast<int>(names_.size()) : rows;
}

bool UndecodableFilesModel::hasChildren(const QModelIndex& parent) const {
  if (isAdded(parent)) return false;
  // The second part serves a folder in which the source itself reports nothing.
  return QIdentityProxyModel::hasChildren(parent) || (isFolder(parent) && !names_.empty());
}

// The columns of Qt's own rows: name, size, type, date modified.
QVariant UndecodableFilesModel::data(const QModelIndex& index, int role) const {
  if (!isAdded(index)) return QIdentityProxyModel::data(index, role);
  const UndecodableFile* file = fileAt(index);
  if (!file) return {};
  const QString shown = ShownName(file->name);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      switch (index.column()) {
        case 0:
          return shown;
        case 1:
          return QLocale::system().formattedDataSize(file->size);
        case 2: {
          // Judged by the extension alone, as the shown name cannot be used to open the file and
          // look inside.
          const QMimeType type =
              QMimeDatabase().mimeTypeForFile(shown, QMimeDatabase::MatchExtension);
          return type.comment().isEmpty() ? type.name() : type.comment();
        }
        case 3:
          return QLocale::system().toString(file->modified, QLocale::ShortFormat);
        default:
          return {};
      }
    case Qt::TextAlignmentRole:
      return index.column() == 1 ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
    case Qt::DecorationRole: {
      if (index.column() != 0) return {};
      static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
      return icon;
    }
    case QFileSystemModel::FileNameRole:
      return shown;
    case QFileSystemModel::FilePathRole:
      // For display only: encoded again, this path has other bytes than the file's name.
      return folderPath_ + '/' + shown;
    default:
      return {};
  }
}

Qt::ItemFlags UndecodableFilesModel::flags(const QModelIndex& index) const {
  if (!isAdded(index)) return QIdentityProxyModel::flags(index);
  // Not editable, so a view offers no renaming, which would need a name the source knows.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QModelIndex UndecodableFilesModel::mapToSource(const QModelIndex& proxyIndex) const {
  // The base would wrap the tag in a source index, and the source would take it for one of its
  // nodes.
  if (isAdded(proxyIndex)) return {};
  return QIdentityProxyModel::mapToSource(proxyIndex);
}

// -- the dialog -------------------------------------------------------------------------------

PhotoDialog::PhotoDialog(QWidget* parent) : QFileDialog(parent, QString(), QString(), QString()) {
  setFileMode(QFileDialog::ExistingFile);
  model_ = new UndecodableFilesModel(this);
  setProxyModel(model_);
  // Another filter chosen in the dialog: looked at again once the dialog has applied it.
  connect(this, &QFileDialog::filterSelected, model_, &UndecodableFilesModel::refresh,
          Qt::QueuedConnection);
  // The dialog enters a folder on activation; an added file has none, so its activation
  // (Return, a double click) is taken before the dialog sees it.
  for (const char* name : {"listView", "treeView"}) {
    // Looked up only after setProxyModel(), because a view given a new model also gets a new
    // selection model, and the connection below must be to that one. A view not found is left out.
    if (auto* view = findChild<QAbstractItemView*>(QString::fromLatin1(name))) {
      views_.push_back(view);
      view->installEventFilter(this);
      // Key presses arrive at the view itself, mouse events at its viewport, so both are watched.
      view->viewport()->installEventFilter(this);
      connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
              &PhotoDialog::nameSelection);
    }
  }
}

void PhotoDialog::startUse() {
  chosen_.reset();
  model_->refresh();
}

QAbstractItemView* PhotoDialog::viewOf(QObject* watched) const {
  for (QAbstractItemView* view : views_) {
    if (watched == view || watched == view->viewport()) return view;
  }
  return nullptr;
}

bool PhotoDialog::eventFilter(QObject* watched, QEvent* event) {
  QAbstractItemView* view = viewOf(watched);
  if (!view) return QFileDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && watched == view) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // For a row of Qt's own, chooseAdded() returns false and the key goes on to the dialog as
    // usual.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && chooseAdded(view->currentIndex())) {
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonDblClick && watched == view->viewport()) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // indexAt() expects viewport coordinates, which is what an event sent to the viewport carries.
    if (chooseAdded(view->indexAt(at))) return true;
  }
  return QFileDialog::eventFilter(watched, event);
}

// Returns false and changes nothing for an invalid index or a source row.
bool PhotoDialog::chooseAdded(const QModelIndex& index) {
  const std::optional<QByteArray> name = model_->nameAt(index.sibling(index.row(), 0));
  if (!name) return false;
  chosen_ = model_->folder() + '/' + *name;
  // QDialog's version, since QFileDialog's would look for the text of the name field among the
  // files it can spell.
  QDialog::accept();
  return true;
}

// Qt names a selected file in the name field from its own model only.
void PhotoDialog::nameSelection() {
  auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // While the user is typing in the field, a change of selection must not overwrite the text.
  if (!field || field->hasFocus() || views_.empty()) return;
  const QModelIndexList rows = views_.front()->selectionModel()->selectedRows();
  if (rows.size() != 1) return;
  const std::optional<QByteArray> name = model_->nameAt(rows.front());
  if (!name) return;
  field->setText(ShownName(*name));
  if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
    // Qt judges the button by files it knows, so it is enabled by hand, after the text has been
    // set.
    if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) open->setEnabled(true);
  }
}

// Decides between an added file and Qt's own handling. The selected row comes first, as it alone
// can tell two files that look alike apart; then the typed text is looked up among the shown
// names.
void PhotoDialog::accept() {
  const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = field ? field->text() : QString();
  std::optional<QByteArray> name;
  if (!views_.empty()) {
    const QModelIndexList rows = views_.front()->selectionModel()->selectedRows();
    // The selection counts only while the field still shows its name; text typed since then takes
    // precedence.
    if (rows.size() == 1 && model_->data(rows.front()).toString() == typed) {
      name = model_->nameAt(rows.front());
    }
  }
  if (!name && !typed.isEmpty()) name = model_->nameShownAs(typed);
  if (!name) {
    // An empty chosen_ tells the caller to take the file from Qt's own selection.
    chosen_.reset();
    QFileDialog::accept();
    return;
  }
  chosen_ = model_->folder() + '/' + *name;
  QDialog::accept();
}

}  // namespace somorea::platform::qt
