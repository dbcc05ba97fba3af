#include "platform/qt/qt_controls.h"

#include <QPainter>
#include <QScopedValueRollback>

#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

QFont JapaneseFont(const FontDesign& design) {
  // Stand-ins for the Windows Gothic faces, of the same kind: fixed-pitch for "ＭＳ ゴシック",
  // proportional for "ＭＳ Ｐゴシック" and any other face.
  static const QStringList kFixedPitch{"Noto Sans Mono CJK JP", "IPAGothic", "VL Gothic",
                                       "TakaoGothic", "Noto Sans CJK JP"};
  static const QStringList kProportional{"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic",
                                         "VL PGothic",       "TakaoPGothic", "IPAGothic"};
  const QString family = QString::fromStdString(design.family);
  const bool fixedPitch = family == QStringLiteral("ＭＳ ゴシック") || family == "MS Gothic";
  QFont font;
  font.setFamilies(QStringList{family} + (fixedPitch ? kFixedPitch : kProportional));
  font.setStyleHint(fixedPitch ? QFont::Monospace : QFont::SansSerif);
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

void ChooserEdit::keyPressEvent(QKeyEvent* event) {
  const QScopedValueRollback<bool> guard(typing_, true);
  QLineEdit::keyPressEvent(event);
}

void ChooserEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QScopedValueRollback<bool> guard(typing_, true);
  QLineEdit::inputMethodEvent(event);
}

void ChooserEdit::focusOutEvent(QFocusEvent* event) {
  const QScopedValueRollback<bool> guard(typing_, true);
  QLineEdit::focusOutEvent(event);
}

QtComboBox::QtComboBox(QWidget* parent, const QString& text, const QStringList& items)
    : combo_(new QComboBox(parent)), edit_(new ChooserEdit) {
  combo_->setEditable(true);
  combo_->setLineEdit(edit_);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->addItems(items);
  combo_->setEditText(text);
  // A choice in the list, by mouse or by the arrow keys; not a typed text.
  QObject::connect(combo_, &QComboBox::activated, edit_, [this](int) {
    if (!edit_->typing() && onClick) onClick();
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
