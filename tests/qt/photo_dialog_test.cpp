// The file dialog's files whose names are not UTF-8: found by their bytes, listed after Qt's own
// entries, and chosen as their bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "platform/qt/photo_dialog.h"

namespace somorea::platform::qt {
namespace {

namespace fs = std::filesystem;

// The folder's entries by their bytes.
class NotUtf8Names : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("somorea-names-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file(const std::string& name) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << "x";
    return path;
  }
  QByteArray folderBytes() const { return QByteArray::fromStdString(folder_.string()); }
  // The dialog shown on the folder, as before a use; its list.
  QAbstractItemView* showDialog(PhotoDialog& dialog, const QStringList& filters = {}) {
    dialog.setDirectory(QString::fromStdString(folder_.string()));
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.startUse();
    dialog.show();
    return dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  }

  fs::path folder_;
};

std::vector<QByteArray> Names(const std::vector<UndecodableFile>& files) {
  std::vector<QByteArray> names;
  for (const UndecodableFile& file : files) names.push_back(file.name);
  return names;
}

TEST_F(NotUtf8Names, OnlyRegularFilesWhoseNamesAreNotUtf8AreFound) {
  file("caf\xe9.jpg");                        // Latin-1
  file("\xff\xfe.gif");                       // no text at all
  file("ok.jpg");                             // Qt lists it
  file("caf\xc3\xa9.jpg");                    // UTF-8 "café.jpg": Qt lists it
  file(".hidd\xe9n.jpg");                     // hidden
  fs::create_directory(folder_ / "d\xe9jà");  // a folder Qt cannot enter either
  fs::create_symlink(folder_ / "caf\xe9.jpg", folder_ / "l\xe9nk.jpg");
  fs::create_symlink(folder_ / "nowhere", folder_ / "br\xe9ken.jpg");
  // In the order of their bytes.
  const std::vector<QByteArray> shown{"caf\xe9.jpg", "l\xe9nk.jpg", "\xff\xfe.gif"};
  EXPECT_EQ(Names(UndecodableFiles(folderBytes(), false)), shown);
  std::vector<QByteArray> withHidden = shown;
  withHidden.insert(withHidden.begin(), ".hidd\xe9n.jpg");
  EXPECT_EQ(Names(UndecodableFiles(folderBytes(), true)), withHidden);
  EXPECT_TRUE(UndecodableFiles(folderBytes() + "/missing", false).empty());
}

TEST(ShownNames, EachByteThatIsNotUtf8ShowsAsTheReplacementCharacter) {
  EXPECT_EQ(ShownName("caf\xe9.jpg"), QString::fromUtf8("caf\xef\xbf\xbd.jpg"));
  EXPECT_EQ(ShownName("\xe9\xe8.jpg"), QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd.jpg"));
  EXPECT_EQ(ShownName("caf\xc3\xa9.jpg"), QString::fromUtf8("caf\xc3\xa9.jpg"));
}

// Until the model has listed the folder and sorted it (both come from its thread).
void WaitForListing(QFileSystemModel& files, const QString& folder, int rows) {
  QElapsedTimer waited;
  waited.start();
  while (files.rowCount(files.index(folder)) < rows && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_EQ(files.rowCount(files.index(folder)), rows);
}

TEST_F(NotUtf8Names, TheModelAddsThemAfterQtsEntriesAndLeavesOutWhatTheFilterDoes) {
  file("a.jpg");
  file("b.jpg");
  file("caf\xe9.jpg");
  file("not\xe9s.txt");
  const fs::path other = folder_ / "other";
  fs::create_directory(other);
  std::ofstream(other / "\xe9t\xe9.bmp") << "x";
  QFileSystemModel files;
  files.setNameFilterDisables(false);
  files.setNameFilters({"*.jpg", "*.bmp"});
  const QString folder = QString::fromStdString(folder_.string());
  files.setRootPath(folder);
  UndecodableFilesModel model;
  model.setSourceModel(&files);
  WaitForListing(files, folder, 3);  // a.jpg, b.jpg, other
  const QModelIndex root = model.mapFromSource(files.index(folder));
  ASSERT_EQ(model.rowCount(root), 4);
  const QModelIndex added = model.index(3, 0, root);
  EXPECT_EQ(model.data(added).toString(), QString::fromUtf8("caf\xef\xbf\xbd.jpg"));
  EXPECT_EQ(model.nameAt(added), QByteArray("caf\xe9.jpg"));
  EXPECT_EQ(model.parent(added), root);
  EXPECT_FALSE(model.mapToSource(added).isValid());
  EXPECT_FALSE(model.hasChildren(added));
  EXPECT_TRUE(model.flags(added) & Qt::ItemIsSelectable);
  EXPECT_FALSE(model.index(4, 0, root).isValid());
  EXPECT_FALSE(model.nameAt(model.index(0, 0, root)));  // Qt's own
  EXPECT_EQ(model.nameShownAs(QString::fromUtf8("caf\xef\xbf\xbd.jpg")), QByteArray("caf\xe9.jpg"));
  EXPECT_EQ(model.folder(), folderBytes());

  // A sort in the source keeps what the list holds on to: its own rows as they move, the
  // added one where it is. Each sort is to another order, so that each one moves the rows.
  const QPersistentModelIndex keptAdded(added);
  files.sort(0, Qt::DescendingOrder);  // b.jpg, a.jpg, other
  const QPersistentModelIndex keptOwn(model.index(0, 0, root));
  const QString ownName = model.data(keptOwn).toString();
  files.sort(0, Qt::AscendingOrder);  // other, a.jpg, b.jpg
  EXPECT_NE(model.data(model.index(0, 0, root)).toString(), ownName);
  ASSERT_TRUE(keptOwn.isValid());
  EXPECT_EQ(model.data(keptOwn).toString(), ownName);
  ASSERT_TRUE(keptAdded.isValid());
  EXPECT_EQ(model.nameAt(keptAdded), QByteArray("caf\xe9.jpg"));

  // Another folder: the first one's rows go, the new one's come.
  const QString second = QString::fromStdString(other.string());
  files.setRootPath(second);
  EXPECT_EQ(model.rowCount(root), 3);
  const QModelIndex secondRoot = model.mapFromSource(files.index(second));
  WaitForListing(files, second, 0);
  ASSERT_EQ(model.rowCount(secondRoot), 1);
  EXPECT_EQ(model.nameAt(model.index(0, 0, secondRoot)), QByteArray("\xe9t\xe9.bmp"));
}

// Size, type and date as Qt shows them for a file of the same size and time.
TEST_F(NotUtf8Names, AnAddedRowShowsTheDetailsOfQtsOwnRows) {
  const fs::path own = file("own.jpg");
  const fs::path added = file("caf\xe9.jpg");
  fs::last_write_time(added, fs::last_write_time(own));
  QFileSystemModel files;
  const QString folder = QString::fromStdString(folder_.string());
  files.setRootPath(folder);
  UndecodableFilesModel model;
  model.setSourceModel(&files);
  WaitForListing(files, folder, 1);
  const QModelIndex root = model.mapFromSource(files.index(folder));
  ASSERT_EQ(model.rowCount(root), 2);
  for (int column = 1; column < 4; ++column) {
    SCOPED_TRACE(column);
    const QModelIndex theirs = model.index(0, column, root);
    const QModelIndex ours = model.index(1, column, root);
    EXPECT_FALSE(model.data(theirs).toString().isEmpty());
    EXPECT_EQ(model.data(ours), model.data(theirs));
    EXPECT_EQ(model.data(ours, Qt::TextAlignmentRole), model.data(theirs, Qt::TextAlignmentRole));
  }
}

TEST_F(NotUtf8Names, NamesThatLookAlikeAreChosenOnlyInTheList) {
  file("a\xe9.jpg");
  file("a\xe8.jpg");
  QFileSystemModel files;
  const QString folder = QString::fromStdString(folder_.string());
  files.setRootPath(folder);
  UndecodableFilesModel model;
  model.setSourceModel(&files);
  const QModelIndex root = model.mapFromSource(files.index(folder));
  ASSERT_EQ(model.rowCount(root), 2);
  EXPECT_FALSE(model.nameShownAs(QString::fromUtf8("a\xef\xbf\xbd.jpg")));
  EXPECT_EQ(model.nameAt(model.index(0, 0, root)), QByteArray("a\xe8.jpg"));
  EXPECT_EQ(model.nameAt(model.index(1, 0, root)), QByteArray("a\xe9.jpg"));
}

// The dialog itself: Return on such a file in its list, or its shown name in the name field,
// closes it with the file's bytes.
TEST_F(NotUtf8Names, TheDialogHandsBackTheChosenFilesBytes) {
  file("caf\xe9.jpg");
  for (const bool byList : {true, false}) {
    SCOPED_TRACE(byList ? "chosen in the list" : "named in the name field");
    PhotoDialog dialog(nullptr);
    QAbstractItemView* list = showDialog(dialog);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(list && name);
    ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 1);
    if (byList) {
      list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(list, &press);
    } else {
      name->setText(QString::fromUtf8("caf\xef\xbf\xbd.jpg"));
      dialog.accept();
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenBytes(), folderBytes() + "/caf\xe9.jpg");
  }
}

// Another filter chosen in the dialog's list of types lists what it takes in.
TEST_F(NotUtf8Names, AnotherFilterChosenInTheDialogListsItsFiles) {
  file("caf\xe9.jpg");
  file("not\xe9s.txt");
  PhotoDialog dialog(nullptr);
  QAbstractItemView* list = showDialog(dialog, {"Photos (*.jpg)", "All (*)"});
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_TRUE(list && types);
  ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 1);
  types->setCurrentIndex(1);
  // As a choice of the user's: both signals, the index and the text.
  Q_EMIT types->activated(1);
  Q_EMIT types->textActivated(types->currentText());
  QCoreApplication::processEvents();
  EXPECT_EQ(list->model()->rowCount(list->rootIndex()), 2);
}

}  // namespace
}  // namespace somorea::platform::qt
