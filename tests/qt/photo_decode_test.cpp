// The real backend's decoding of photos as cameras store them (turned by their orientation tag,
// larger than shown) and a frame's face when the frame is smaller than its picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_picture.h"

namespace {

using somorea::platform::PixelSize;
using somorea::platform::qt::QtDesktop;
using somorea::platform::qt::QtPicture;

// A picture in four colours, one a quarter, with a black top-left corner pixel.
QImage Quarters(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  const int w = width / 2;
  const int h = height / 2;
  image.fill(Qt::white);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QColor colour = y < h ? (x < w ? Qt::red : Qt::green) : (x < w ? Qt::blue : Qt::yellow);
      image.setPixelColor(x, y, colour);
    }
  }
  return image;
}

bool Near(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) < 48 && std::abs(qGreen(a) - b.green()) < 48 &&
         std::abs(qBlue(a) - b.blue()) < 48;
}

class Photos : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("somorea-photos-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    QImageReader::setAllocationLimit(limit);
    std::filesystem::remove_all(dir);
  }
  std::string write(const std::string& name, const QImage& image, const char* format,
                    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    const std::string path = (dir / name).string();
    QImageWriter writer(QString::fromStdString(path), format);
    writer.setQuality(95);
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
  }
  static const QImage& imageOf(const somorea::platform::Picture& p) {
    return dynamic_cast<const QtPicture&>(*p).image();
  }
  QtDesktop desktop;
  std::filesystem::path dir;
  const int limit = QImageReader::allocationLimit();
};

// A phone held upright stores its photo lying down with the tag "turn 90° clockwise".
TEST_F(Photos, ATaggedJpegIsUprightInSizeAndPixels) {
  const std::string path =
      write("turned.jpg", Quarters(300, 200), "jpeg", QImageIOHandler::TransformationRotate90);
  {
    const auto picture = desktop.loadPicture(path, {});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->ownSize(), (PixelSize{200, 300}));
    const QImage& image = imageOf(picture);
    ASSERT_EQ(image.size(), QSize(200, 300));
    // Turned clockwise, the stored top-left (red) quarter stands at the top right.
    EXPECT_TRUE(Near(image.pixel(190, 10), Qt::red));
    EXPECT_TRUE(Near(image.pixel(10, 10), Qt::blue));
    EXPECT_TRUE(Near(image.pixel(190, 290), Qt::green));
  }  // let go, so that the next load decodes afresh

  // Decoded small, it is upright too, and still tells its own size.
  const auto small = desktop.loadPicture(path, {100, 100});
  EXPECT_EQ(small->ownSize(), (PixelSize{200, 300}));
  EXPECT_EQ(small->keptSize(), (PixelSize{67, 100}));
  EXPECT_TRUE(Near(imageOf(small).pixel(60, 5), Qt::red));
}

TEST_F(Photos, APictureShownSmallerKeepsOnlyWhatIsShownAndIsSharedByLargerUsesOnlyWhenItCan) {
  for (const char* format : {"jpeg", "bmp"}) {
    const std::string path = write(std::string("big.") + format, Quarters(800, 600), format);
    const auto small = desktop.loadPicture(path, {160, 160});
    EXPECT_EQ(small->ownSize(), (PixelSize{800, 600})) << format;
    EXPECT_EQ(small->keptSize(), (PixelSize{160, 120})) << format;
    EXPECT_TRUE(Near(imageOf(small).pixel(5, 5), Qt::red)) << format;
    EXPECT_TRUE(Near(imageOf(small).pixel(155, 115), Qt::yellow)) << format;
    // A smaller use shares it; a larger one decodes what it shows.
    EXPECT_EQ(desktop.loadPicture(path, {100, 100}), small) << format;
    const auto whole = desktop.loadPicture(path, {});
    EXPECT_NE(whole, small) << format;
    EXPECT_EQ(whole->keptSize(), (PixelSize{800, 600})) << format;
    EXPECT_EQ(desktop.loadPicture(path, {400, 400}), whole) << format;
  }
}

TEST_F(Photos, APictureTooLargeToDecodeSafelyIsRefusedAsSuch) {
  // A limit of 1 MB stands for the decoder's real one.
  QImageReader::setAllocationLimit(1);
  const std::string bmp = write("wide.bmp", Quarters(600, 600), "bmp");  // 1.4 MB decoded
  try {
    desktop.loadPicture(bmp, {100, 100});
    ADD_FAILURE() << "accepted";
  } catch (const somorea::platform::PictureTooLarge& large) {
    EXPECT_EQ(large.width, 600);
    EXPECT_EQ(large.height, 600);
  }
  // A JPEG decodes at a reduced scale: shown small it fits, shown whole it does not.
  const std::string jpeg = write("wide.jpg", Quarters(1200, 1200), "jpeg");
  EXPECT_EQ(desktop.loadPicture(jpeg, {150, 150})->keptSize(), (PixelSize{150, 150}));
  EXPECT_THROW(desktop.loadPicture(jpeg, {}), somorea::platform::PictureTooLarge);
  // Nothing else is taken for too large.
  const std::string broken = (dir / "broken.jpg").string();
  {
    QFile file(QString::fromStdString(broken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xff\xd8\xff\xe0 not a photo");
  }
  try {
    desktop.loadPicture(broken, {});
    ADD_FAILURE() << "accepted";
  } catch (const somorea::platform::PictureTooLarge&) {
    ADD_FAILURE() << "a broken file taken for a large one";
  } catch (const somorea::platform::PictureError&) {
  }
}

// Off X11 the frame paints its face itself; the rule is the same as on the server's face.
TEST_F(Photos, AFrameSmallerThanItsPictureShowsAllOfItScaledDown) {
  const std::string path = write("frame.bmp", Quarters(400, 300), "bmp");
  somorea::platform::FrameDesign design;
  design.caption = "Form2";
  design.width = 3000;
  design.height = 2250;
  auto frame = desktop.createFrame(design);
  frame->setPicture(desktop.loadPicture(path, {}));
  struct Case {
    int width, height;
    QColor bottomRight;  // the frame's bottom-right pixel
  };
  const QColor base = QWidget().palette().color(QPalette::Base);
  for (const Case c : {Case{200, 150, Qt::yellow},  // half size, whole picture
                       Case{200, 200, base},        // wider aspect: picture at top, base below
                       Case{500, 400, base}}) {     // larger: own size from the top-left
    frame->setWidth(static_cast<float>(c.width * 15));
    frame->setHeight(static_cast<float>(c.height * 15));
    frame->show();
    QWidget* widget = QWidget::find(frame->hWnd());
    ASSERT_NE(widget, nullptr);
    const QImage face = widget->grab().toImage();
    ASSERT_EQ(face.size(), QSize(c.width, c.height));
    EXPECT_TRUE(Near(face.pixel(1, 1), Qt::red)) << c.width;
    EXPECT_TRUE(Near(face.pixel(c.width - 2, c.height - 2), c.bottomRight)) << c.width;
    const int pictureRight = std::min(c.width, 400) - 2;
    EXPECT_TRUE(Near(face.pixel(pictureRight, 1), Qt::green)) << c.width;
    frame->hide();
  }
}

}  // namespace
