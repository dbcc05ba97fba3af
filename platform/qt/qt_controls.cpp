#include "platform/qt/qt_controls.h"

#include <QGlyphRun>
#include <QKeyEvent>
#include <QPainter>
#include <QRawFont>
#include <QScopedValueRollback>
#include <QTextLayout>
#include <algorithm>

#include "platform/posix/fallback_log.h"
#include "platform/qt/qt_picture.h"

namespace somorea::platform::qt {

namespace {

// The faces that really draw Japanese text in this font, as Qt lays it out (it falls back
// character by character where the font has no glyph): empty when some character has no glyph
// in any installed face and shows as a box.
QStringList FacesDrawingJapanese(const QFont& font) {
  QTextLayout layout(QStringLiteral("写真を選択次回起動時に表示する"), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> glyphs = run.glyphIndexes();
    if (glyphs.isEmpty() || std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end()) {
      return {};
    }
    const QString face = run.rawFont().familyName();
    if (!faces.contains(face)) faces << face;
  }
  return faces;
}

}  // namespace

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
  // Finding the face that stands in loads the font database: only when it is to be said.
  if (FallbacksLogged()) {
    const QStringList used = FacesDrawingJapanese(font);
    if (used.isEmpty()) {
      LogFallbackOnce(QStringLiteral("font: no installed font has Japanese; \"%1\" shows its "
                                     "texts as boxes (install fonts-noto-cjk)")
                          .arg(family));
    } else if (used != QStringList{family}) {
      LogFallbackOnce(QStringLiteral("font: \"%1\" is drawn with \"%2\"")
                          .arg(family, used.join(QStringLiteral("\", \""))));
    }
  }
  return font;
}

QWidget* LazyControl::make(QWidget* parent) {
  made_ = createWidget(parent);
  if (!hint_.isEmpty()) made_->setToolTip(hint_);
  if (!name_.isEmpty()) made_->setAccessibleName(name_);
  return made_;
}

void LazyControl::setName(const QString& name) {
  name_ = name;
  if (made_) made_->setAccessibleName(name_);
}

void LazyControl::setHint(const QString& hint) {
  hint_ = hint;
  if (made_) made_->setToolTip(hint_);
}

namespace {

// Enter presses a focused button as Space does: the window is no dialog with a default button.
class EnterPressesButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      animateClick();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

QWidget* QtCommandButton::createWidget(QWidget* parent) {
  button_ = new EnterPressesButton(caption_, parent);
  button_->setEnabled(enabled_);
  QObject::connect(button_, &QPushButton::clicked, [this] {
    if (onClick) onClick();
  });
  return button_;
}

void QtCommandButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (button_) button_->setEnabled(enabled);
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

QWidget* QtComboBox::createWidget(QWidget* parent) {
  combo_ = new QComboBox(parent);
  edit_ = new ChooserEdit;
  combo_->setEditable(true);
  combo_->setLineEdit(edit_);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->addItems(items_);
  combo_->setEditText(text_);
  // A choice in the list, by mouse or by the arrow keys; not a typed text.
  QObject::connect(combo_, &QComboBox::activated, edit_, [this](int) {
    if (!edit_->typing() && onClick) onClick();
  });
  return combo_;
}

void QtComboBox::setText(const std::string& text) {
  text_ = QString::fromStdString(text);
  if (combo_) combo_->setEditText(text_);
}

std::string QtComboBox::text() const {
  // Once shown, the user may have typed into the field.
  return (combo_ ? combo_->currentText() : text_).toStdString();
}

namespace {

Qt::CheckState CheckStateOf(int value) {
  return value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked;
}

}  // namespace

QWidget* QtCheckBox::createWidget(QWidget* parent) {
  box_ = new MarkBox(caption_, parent);
  box_->setCheckState(state_);  // before the handler is connected: this is no click
  QObject::connect(box_, &QCheckBox::stateChanged, [this](int) {
    if (onClick) onClick();
  });
  return box_;
}

void QtCheckBox::setValue(int value) {
  const Qt::CheckState state = CheckStateOf(value);
  if (box_) {
    box_->setCheckState(state);  // a change runs onClick through stateChanged
    return;
  }
  // As the box would: a change of the mark is reported as a click, the same mark is not.
  if (state == state_) return;
  state_ = state;
  if (onClick) onClick();
}

int QtCheckBox::value() const {
  switch (box_ ? box_->checkState() : state_) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    default:
      return 2;
  }
}

QWidget* QtLabel::createWidget(QWidget* parent) {
  label_ = new QLabel(caption_, parent);
  label_->setFont(JapaneseFont(design_.font));
  if (design_.centred) label_->setAlignment(Qt::AlignCenter);
  if (design_.border) label_->setFrameStyle(QFrame::Box | QFrame::Plain);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  if (buddy_ && buddy_->made()) label_->setBuddy(buddy_->made());
  return label_;
}

void QtLabel::setCaption(const std::string& caption) {
  caption_ = QString::fromStdString(caption);
  if (label_) label_->setText(caption_);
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

QWidget* QtImageBox::createWidget(QWidget* parent) {
  preview_ = new PreviewWidget(parent);
  preview_->setObjectName(QLatin1String(kPreviewObjectName));
  preview_->picture = picture_;
  return preview_;
}

void QtImageBox::setPicture(Picture picture) {
  picture_ = std::move(picture);
  if (!preview_) return;
  preview_->picture = picture_;
  preview_->update();
}

QtMenuItem::QtMenuItem(QAction* action) : action_(action) {
  QObject::connect(action_, &QAction::triggered, [this] {
    // Qt turns a checkable item's mark over as it is chosen; the handler sets it instead.
    if (action_->isCheckable()) action_->setChecked(!action_->isChecked());
    if (onClick) onClick();
  });
}

void QtMenuItem::setChecked(bool checked) {
  action_->setCheckable(true);
  action_->setChecked(checked);
}

MenuItem& QtMenu::addItem(const std::string& caption) {
  items_.push_back(std::make_unique<QtMenuItem>(menu_->addAction(QString::fromStdString(caption))));
  return *items_.back();
}

}  // namespace somorea::platform::qt
