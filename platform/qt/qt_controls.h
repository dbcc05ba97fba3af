// Qt adapters of the controls and menus; each is owned by its form.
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

class QtCommandButton : public CommandButton, public QObjectHolder {
 public:
  QtCommandButton(QWidget* parent, const QString& caption, bool enabled);
  void setEnabled(bool enabled) override { button_->setEnabled(enabled); }
  bool enabled() const override { return button_->isEnabled(); }
  std::string caption() const override { return button_->text().toStdString(); }
  QPushButton* widget() { return button_; }

 private:
  QPushButton* button_;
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

class QtComboBox : public ComboBox, public QObjectHolder {
 public:
  QtComboBox(QWidget* parent, const QString& text, const QStringList& items);
  void setText(const std::string& text) override;
  std::string text() const override { return combo_->currentText().toStdString(); }
  QComboBox* widget() { return combo_; }

 private:
  QComboBox* combo_;
  ChooserEdit* edit_;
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

class QtCheckBox : public CheckBox, public QObjectHolder {
 public:
  QtCheckBox(QWidget* parent, const QString& caption);
  void setValue(int value) override;
  int value() const override;
  QCheckBox* widget() { return box_; }

 private:
  MarkBox* box_;
};

class QtLabel : public Label, public QObjectHolder {
 public:
  QtLabel(QWidget* parent, const LabelDesign& design);
  void setCaption(const std::string& caption) override;
  std::string caption() const override { return label_->text().toStdString(); }
  QLabel* widget() { return label_; }

 private:
  QLabel* label_;
};

class PreviewWidget;

class QtImageBox : public ImageBox, public QObjectHolder {
 public:
  explicit QtImageBox(QWidget* parent);
  void setPicture(Picture picture) override;
  Picture picture() const override { return picture_; }
  QWidget* widget();

 private:
  Picture picture_;
  PreviewWidget* preview_;
};

class QtMenuItem : public MenuItem {
 public:
  explicit QtMenuItem(QAction* action);
  void setEnabled(bool enabled) override { action_->setEnabled(enabled); }
  bool enabled() const override { return action_->isEnabled(); }
  std::string caption() const override { return action_->text().toStdString(); }

 private:
  QAction* action_;
};

class QtMenu : public Menu, public QObjectHolder {
 public:
  explicit QtMenu(QMenu* menu) : menu_(menu) {}
  MenuItem& addItem(const std::string& caption) override;
  void addSeparator() override { menu_->addSeparator(); }
  void setVisible(bool visible) override { menu_->menuAction()->setVisible(visible); }
  bool visible() const override { return menu_->menuAction()->isVisible(); }
  std::string caption() const override { return menu_->title().toStdString(); }
  QMenu* menu() { return menu_; }

 private:
  QMenu* menu_;
  std::vector<std::unique_ptr<QtMenuItem>> items_;
};

// A font of the wanted face, or a Japanese face of the system where that one is missing.
QFont JapaneseFont(const FontDesign& design);

}  // namespace somorea::platform::qt
