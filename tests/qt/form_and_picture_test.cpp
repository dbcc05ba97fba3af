// The real backend's settings-window controls, which make their widgets only when the window is
// first shown, and its picture loading, which shares one decoded picture per unchanged file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_picture.h"

namespace {

using somorea::platform::FormDesign;
using somorea::platform::LabelDesign;
using somorea::platform::qt::QtDesktop;
using somorea::platform::qt::QtFormWindow;

class Form : public somorea::testing::QtForm {};

TEST_F(Form, AHiddenFormHasItsHandleButNoWidgetsUntilFirstShown) {
  window->addComboBox("1", {"1", "2"}, {1920, 240, 555, 300, 6});
  window->addLabel({"No.", {1500, 240, 315, 255, 7}, {"ＭＳ ゴシック", 12, true}, false, false});
  window->addMenu("操作").addItem("写真の変更");
  EXPECT_NE(window->hWnd(), 0u);
  // The text field and the labels are what lay out text and so load the fonts.
  EXPECT_TRUE(widget->findChildren<QLineEdit*>().isEmpty());
  EXPECT_TRUE(widget->findChildren<QLabel*>().isEmpty());
  EXPECT_EQ(widget->findChild<QMenuBar*>(), nullptr);
  window->show();
  EXPECT_EQ(widget->findChildren<QLineEdit*>().size(), 1);
  EXPECT_EQ(widget->findChildren<QLabel*>().size(), 1);
  ASSERT_NE(widget->findChild<QMenuBar*>(), nullptr);
  window->hide();
}

TEST_F(Form, StateSetWhileHiddenIsWhatTheWidgetsShow) {
  auto& combo = window->addComboBox("1", {"1", "2", "3"}, {1920, 240, 555, 300, 6});
  auto& hang = window->addCommandButton("写真を飾る", {120, 3360, 1035, 375, 3}, false);
  auto& mark = window->addCheckBox("次回起動時に表示する", {120, 2880, 2355, 255, 2});
  auto& size = window->addLabel(
      {"", {120, 2460, 2355, 255, 1}, {"ＭＳ Ｐゴシック", 9.75f, false}, true, true});
  auto& operations = window->addMenu("操作");
  window->addMenu("ヘルプ");
  combo.setText("3");
  hang.setEnabled(true);
  mark.setValue(2);
  size.setCaption("320×240　ピクセル");
  operations.setVisible(false);
  EXPECT_EQ(combo.text(), "3");
  EXPECT_TRUE(hang.enabled());
  EXPECT_EQ(mark.value(), 2);
  EXPECT_EQ(size.caption(), "320×240　ピクセル");

  window->show();
  EXPECT_EQ(widget->findChild<QComboBox*>()->currentText(), "3");
  EXPECT_EQ(widget->findChild<QComboBox*>()->count(), 3);
  EXPECT_TRUE(widget->findChild<QPushButton*>()->isEnabled());
  EXPECT_EQ(widget->findChild<QCheckBox*>()->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(widget->findChild<QLabel*>()->text(), QString("320×240　ピクセル"));
  const auto menus = widget->findChild<QMenuBar*>()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), QString("操作"));
  EXPECT_FALSE(menus[0]->isVisible());
  EXPECT_TRUE(menus[1]->isVisible());
  // From now on the widgets are the state.
  widget->findChild<QCheckBox*>()->setCheckState(Qt::Checked);
  EXPECT_EQ(mark.value(), 1);
  window->hide();
}

// A value set by code runs the click handler when it changes the mark, before and after the
// box's widget exists alike; making the widget is no click.
TEST_F(Form, ACheckValueSetByCodeClicksOnlyWhenTheMarkChanges) {
  auto& mark = window->addCheckBox("次回起動時に表示する", {120, 2880, 2355, 255, 2});
  int clicks = 0;
  mark.onClick = [&] { ++clicks; };
  const struct {
    int value;
    int clicks;
  } steps[] = {{0, 0}, {1, 1}, {1, 1}, {2, 2}, {7, 2}, {0, 3}};
  for (const bool shown : {false, true}) {
    clicks = 0;
    mark.setValue(0);
    clicks = 0;
    for (const auto& step : steps) {
      mark.setValue(step.value);
      EXPECT_EQ(clicks, step.clicks) << "value " << step.value << (shown ? " shown" : " hidden");
    }
    if (!shown) {
      mark.setValue(1);
      clicks = 0;
      window->show();
      EXPECT_EQ(clicks, 0);
      EXPECT_EQ(mark.value(), 1);
    }
  }
  window->hide();
}

// A file dragged from a file manager onto the window: one local file is taken, handed over once
// the drop is over; anything else is refused at the door.
TEST_F(Form, AFileDroppedOnTheWindowIsHandedOverAfterTheDrop) {
  std::vector<std::string> dropped;
  window->onFileDrop = [&](const std::string& path) { dropped.push_back(path); };
  window->show();
  const auto drag = [&](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(dropped.empty()) << "not inside the drop";
    QCoreApplication::processEvents();
    return drop.isAccepted();
  };
  EXPECT_TRUE(drag({QUrl::fromLocalFile("/photos/猫 1.jpg")}));
  EXPECT_EQ(dropped, std::vector<std::string>{"/photos/猫 1.jpg"});
  // The file dialog starts there next time, as after a choice in it.
  EXPECT_EQ(QSettings("somorea", "somorea").value("FileDialog/LastPhotoFolder").toString(),
            "/photos");
  dropped.clear();
  // A name that is not UTF-8 (Latin-1 "café") comes with its own bytes.
  EXPECT_TRUE(drag({QUrl::fromEncoded("file:///photos/caf%E9.jpg")}));
  EXPECT_EQ(dropped, std::vector<std::string>{"/photos/caf\xe9.jpg"});
  dropped.clear();
  EXPECT_FALSE(drag({QUrl::fromLocalFile("/a.jpg"), QUrl::fromLocalFile("/b.jpg")}));
  EXPECT_FALSE(drag({QUrl("https://example.org/a.jpg")}));
  EXPECT_TRUE(dropped.empty());
  window->hide();
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("somorea-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, QColor colour, const char* format) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = (dir / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), format));
    return path;
  }
  static QRgb centre(const somorea::platform::Picture& p) {
    const auto* picture = dynamic_cast<const somorea::platform::qt::QtPicture*>(p.get());
    return picture ? picture->image().pixel(20, 15) : 0;
  }
  QtDesktop desktop;
  std::filesystem::path dir;
};

TEST_F(Pictures, AnUnchangedFileLoadedAgainIsTheSamePicture) {
  // JPEG and BMP as their signatures tell; PNG as Qt's readers find it.
  for (const char* format : {"JPEG", "BMP", "PNG"}) {
    const std::string path = write(std::string("photo.") + format, Qt::red, format);
    const auto first = desktop.loadPicture(path, {});
    ASSERT_NE(first, nullptr) << format;
    EXPECT_EQ(desktop.loadPicture(path, {}), first) << format;
    // The same file by another spelling of its path.
    const std::string dotted = (dir / "." / (std::string("photo.") + format)).string();
    EXPECT_EQ(desktop.loadPicture(dotted, {}), first) << format;
  }
}

TEST_F(Pictures, AFileRewrittenSinceIsDecodedAnew) {
  const std::string path = write("photo.bmp", Qt::red, "BMP");
  const auto red = desktop.loadPicture(path, {});
  EXPECT_EQ(qRed(centre(red)), 255);
  // Same name, same size, new pixels, a later time: the old picture stays as it was for
  // whoever shows it.
  const auto before = std::filesystem::last_write_time(path);
  write("photo.bmp", Qt::blue, "BMP");
  std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
  const auto blue = desktop.loadPicture(path, {});
  EXPECT_NE(blue, red);
  EXPECT_EQ(qBlue(centre(blue)), 255);
  EXPECT_EQ(qRed(centre(red)), 255);
}

TEST_F(Pictures, NoPictureInAFileIsAnErrorWhateverItsName) {
  const std::string text = (dir / "photo.jpg").string();
  { std::ofstream(text) << "BM not a bitmap"; }
  EXPECT_THROW(desktop.loadPicture(text, {}), somorea::platform::PictureError);
  EXPECT_THROW(desktop.loadPicture((dir / "gone.jpg").string(), {}),
               somorea::platform::PictureError);
  EXPECT_THROW(desktop.loadPicture(dir.string(), {}), somorea::platform::PictureError);
  EXPECT_EQ(desktop.loadPicture("", {}), nullptr);
}

}  // namespace
