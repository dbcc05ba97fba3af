// The file-open dialog, with the files whose names Qt cannot spell.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDialog>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <optional>
#include <vector>

class QAbstractItemView;
class QFileSystemModel;

namespace somorea::platform::qt {

// A file whose name is not UTF-8, as the dialog's details show it.
struct UndecodableFile {
  QByteArray name;
  qint64 size = 0;
  QDateTime modified;
};

// The regular files of `folder` (its path as the file system's bytes) whose names are not
// UTF-8, in the order of their bytes. Qt leaves them out of every listing, as a QString cannot
// hold their bytes.
std::vector<UndecodableFile> UndecodableFiles(const QByteArray& folder, bool withHidden);

// Such a name as the dialog shows it: each byte that is not UTF-8 as U+FFFD.
QString ShownName(const QByteArray& name);

// The dialog's own model, with the undecodable files of the folder it shows added after its
// entries: shown by ShownName, with a file's icon, and choosable.
class UndecodableFilesModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  void setSourceModel(QAbstractItemModel* source) override;
  // Looks at the folder again (after its name filters changed, or when shown anew).
  void refresh();
  // The bytes of the undecodable file at `index`, or of the one shown as `shown`; none when
  // the index or name is another.
  std::optional<QByteArray> nameAt(const QModelIndex& index) const;
  std::optional<QByteArray> nameShownAs(const QString& shown) const;
  QByteArray folder() const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;

 private:
  QFileSystemModel* files() const;
  bool isAdded(const QModelIndex& index) const;
  const UndecodableFile* fileAt(const QModelIndex& index) const;
  bool isFolder(const QModelIndex& proxyParent) const;
  int shownRows() const;  // the source's rows in the folder
  void show(const QString& folder);
  // The source's layout changes (a sort) passed on with the added rows' indexes kept, where
  // the base would let them go: a file selected in the list stays selected.
  void layoutComing(const QList<QPersistentModelIndex>& parents,
                    QAbstractItemModel::LayoutChangeHint hint);
  void layoutDone(const QList<QPersistentModelIndex>& parents,
                  QAbstractItemModel::LayoutChangeHint hint);
  QList<QPersistentModelIndex> mapParents(const QList<QPersistentModelIndex>& parents) const;

  QPersistentModelIndex folder_;  // in the source
  QString folderPath_;
  std::vector<UndecodableFile> names_;
  QModelIndexList layoutProxies_;
  QList<QPersistentModelIndex> layoutSources_;
};

// Qt's own file dialog over that model. A file of the added ones, chosen in the list (or
// named in the name field as shown there), closes the dialog with its path as bytes.
class PhotoDialog : public QFileDialog {
 public:
  explicit PhotoDialog(QWidget* parent);
  // Before each use: the folder looked at again, the last choice forgotten.
  void startUse();
  // The chosen file's path as bytes, when it was one of the added ones.
  const std::optional<QByteArray>& chosenBytes() const { return chosen_; }
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractItemView* viewOf(QObject* watched) const;
  bool chooseAdded(const QModelIndex& index);
  void nameSelection();

  UndecodableFilesModel* model_ = nullptr;
  std::vector<QAbstractItemView*> views_;
  std::optional<QByteArray> chosen_;
};

}  // namespace somorea::platform::qt
