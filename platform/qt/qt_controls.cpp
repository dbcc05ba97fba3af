#include "platform/qt/qt_controls.h"

#include <QLineEdit>
#include <QPainter>

#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

QFont JapaneseFont(const FontDesign& design) {
  QFont font;
  font.setFamilies({QString::fromStdString(design.family), "Noto Sans CJK JP", "Noto Sans JP",
                    "IPAGothic", "VL Gothic", "TakaoGothic"});
  font.setPointSizeF(design.points);
  font.setBold(design.bold);
  return font;
}

QtCommandButton::QtCommandButton(QWidget* parent, const QString& caption, bool enabled)
    : button_(new QPushButton(caption, parent)) {
  button_->setEnabled(enabled);
  QObject::connect(button_, &QPushButton::clicked, [this] {
    if (onClick) onClick();
  });
}

QtComboBox::QtComboBox(QWidget* parent, const QString& text, const QStringList& items)
    : combo_(new QComboBox(parent)) {
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->addItems(items);
  combo_->setEditText(text);
  // A choice in the list, by mouse or by the arrow keys.
  QObject::connect(combo_, &QComboBox::activated, [this](int) {
    if (onClick) onClick();
  });
}

void QtComboBox::setText(const std::string& text) {
  combo_->setEditText(QString::fromStdString(text));
}

QtCheckBox::QtCheckBox(QWidget* parent, const QString& caption)
    : box_(new MarkBox(caption, parent)) {
  QObject::connect(box_, &QCheckBox::stateChanged, [this](int) {
    if (onClick) onClick();
  });
}

void QtCheckBox::setValue(int value) {
  box_->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

int QtCheckBox::value() const {
  switch (box_->checkState()) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    default:
      return 2;
  }
}

QtLabel::QtLabel(QWidget* parent, const LabelDesign& design)
    : label_(new QLabel(QString::fromStdString(design.caption), parent)) {
  label_->setFont(JapaneseFont(design.font));
  if (design.centred) label_->setAlignment(Qt::AlignCenter);
  if (design.border) label_->setFrameStyle(QFrame::Box | QFrame::Plain);
  label_->setAttribute(Qt::WA_TranslucentBackground);
}

void QtLabel::setCaption(const std::string& caption) {
  label_->setText(QString::fromStdString(caption));
}

// The preview: the picture stretched to the box inside a single-line border.
class PreviewWidget : public QWidget {
 public:
  using QWidget::QWidget;
  Picture picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (const QImage* image = ImageOf(picture)) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect().adjusted(1, 1, -1, -1), *image);
    }
  }
};

QtImageBox::QtImageBox(QWidget* parent) : preview_(new PreviewWidget(parent)) {}

void QtImageBox::setPicture(Picture picture) {
  picture_ = std::move(picture);
  preview_->picture = picture_;
  preview_->update();
}

QWidget* QtImageBox::widget() { return preview_; }

QtMenuItem::QtMenuItem(QAction* action) : action_(action) {
  QObject::connect(action_, &QAction::triggered, [this] {
    if (onClick) onClick();
  });
}

MenuItem& QtMenu::addItem(const std::string& caption) {
  items_.push_back(std::make_unique<QtMenuItem>(menu_->addAction(QString::fromStdString(caption))));
  return *items_.back();
}

}  // namespace somorea::platform::qt
