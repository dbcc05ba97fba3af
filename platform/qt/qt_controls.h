// Qt adapters of the controls and menus; each is owned by its form.
//
// A control keeps its own state (caption, text, value, enabled state, picture) and makes its Qt
// widget only when the form first needs its widgets, normally on the form's first show: a form
// that is loaded hidden at start-up then costs no widgets, no style work and no fonts.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <vector>

#include "platform/controls.h"
#include "platform/qt/qt_form_window.h"

namespace somorea::platform::qt {

// A control whose widget the form makes later, in the order the controls were added.
class LazyControl : public QObjectHolder {
 public:
  // Makes the widget with the state held so far, its hint included; called once.
  QWidget* make(QWidget* parent);
  QWidget* made() const { return made_; }

 protected:
  virtual QWidget* createWidget(QWidget* parent) = 0;
  void setHint(const QString& hint);
  const QString& hint() const { return hint_; }
  void setName(const QString& name);
  const QString& name() const { return name_; }

 private:
  QString hint_;
  QString name_;
  QWidget* made_ = nullptr;
};

// A control of the interface with its hint held until its widget is made.
template <class Interface>
class QtControl : public Interface, public LazyControl {
 public:
  void setToolTip(const std::string& text) override { setHint(QString::fromStdString(text)); }
  std::string toolTip() const override { return hint().toStdString(); }
  void setAccessibleName(const std::string& text) override {
    setName(QString::fromStdString(text));
  }
  std::string accessibleName() const override { return name().toStdString(); }
};

class QtCommandButton : public QtControl<CommandButton> {
 public:
  QtCommandButton(const QString& caption, bool enabled) : caption_(caption), enabled_(enabled) {}
  QWidget* createWidget(QWidget* parent) override;
  void setEnabled(bool enabled) override;
  bool enabled() const override { return button_ ? button_->isEnabled() : enabled_; }
  std::string caption() const override { return caption_.toStdString(); }

 private:
  QString caption_;
  bool enabled_;
  QPushButton* button_ = nullptr;
};

// The chooser's text field. Qt takes a typed text that matches an item as a choice of that item
// on Return or when the field loses the focus; here a choice is made in the list only, so the
// field tells while it is handling typing or losing the focus.
class ChooserEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  bool typing() const { return typing_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool typing_ = false;
};

class QtComboBox : public QtControl<ComboBox> {
 public:
  QtComboBox(const QString& text, const QStringList& items) : text_(text), items_(items) {}
  QWidget* createWidget(QWidget* parent) override;
  void setText(const std::string& text) override;
  std::string text() const override;

 private:
  QString text_;
  QStringList items_;
  QComboBox* combo_ = nullptr;
  ChooserEdit* edit_ = nullptr;
};

// A check box whose click turns a checked box unchecked and any other mark checked; the greyed
// mark is only ever set by the program.
class MarkBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
};

class QtCheckBox : public QtControl<CheckBox> {
 public:
  explicit QtCheckBox(const QString& caption) : caption_(caption) {}
  QWidget* createWidget(QWidget* parent) override;
  void setValue(int value) override;
  int value() const override;

 private:
  QString caption_;
  Qt::CheckState state_ = Qt::Unchecked;
  MarkBox* box_ = nullptr;
};

class QtLabel : public QtControl<Label> {
 public:
  explicit QtLabel(const LabelDesign& design)
      : design_(design), caption_(QString::fromStdString(design.caption)) {}
  QWidget* createWidget(QWidget* parent) override;
  void setCaption(const std::string& caption) override;
  std::string caption() const override { return caption_.toStdString(); }
  // The buddy is made before the label: the controls are made in the order they were added.
  void setLabelFor(Control& control) override { buddy_ = dynamic_cast<LazyControl*>(&control); }

 private:
  LazyControl* buddy_ = nullptr;
  LabelDesign design_;
  QString caption_;
  QLabel* label_ = nullptr;
};

class PreviewWidget;
// The preview's widget, which a screen reader is told is a picture (qt_form_window.cpp).
inline constexpr const char* kPreviewObjectName = "somorea-preview";

class QtImageBox : public QtControl<ImageBox> {
 public:
  QWidget* createWidget(QWidget* parent) override;
  void setPicture(Picture picture) override;
  Picture picture() const override { return picture_; }

 private:
  Picture picture_;
  PreviewWidget* preview_ = nullptr;
};

class QtMenuItem : public MenuItem {
 public:
  explicit QtMenuItem(QAction* action);
  void setEnabled(bool enabled) override { action_->setEnabled(enabled); }
  bool enabled() const override { return action_->isEnabled(); }
  std::string caption() const override { return action_->text().toStdString(); }
  void setChecked(bool checked) override;
  bool checked() const override { return action_->isChecked(); }

 private:
  QAction* action_;
};

// Menus are made at once: the tray opens the operations menu as a pop-up, also before the form
// was ever shown. The form puts them on its menu bar when it makes its widgets.
class QtMenu : public Menu, public QObjectHolder {
 public:
  explicit QtMenu(QMenu* menu) : menu_(menu) {}
  MenuItem& addItem(const std::string& caption) override;
  void addSeparator() override { menu_->addSeparator(); }
  void setVisible(bool visible) override { menu_->menuAction()->setVisible(visible); }
  bool visible() const override { return menu_->menuAction()->isVisible(); }
  std::string caption() const override { return menu_->title().toStdString(); }
  void setAccessKey(char key) override { accessKey_ = key; }
  // The letter for a hidden Alt shortcut, or 0 where the caption has an access key itself.
  char hiddenAccessKey() const { return menu_->title().contains('&') ? 0 : accessKey_; }
  QMenu* menu() { return menu_; }

 private:
  QMenu* menu_;
  char accessKey_ = 0;
  std::vector<std::unique_ptr<QtMenuItem>> items_;
};

// A font of the wanted face, or a Japanese face of the system where that one is missing.
QFont JapaneseFont(const FontDesign& design);

}  // namespace somorea::platform::qt
