// The settings window as a screen reader meets it, through Qt's accessibility interface: a
// window named by its title, the chooser labelled by the label beside it, the controls that
// show no text of their own named, and buttons that Enter presses.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <memory>

#include "form_fixture.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_form_window.h"

namespace {

using somorea::platform::FormDesign;
using somorea::platform::qt::QtDesktop;
using somorea::platform::qt::QtFormWindow;

class Accessible : public somorea::testing::QtForm {};

TEST_F(Accessible, TheWindowIsAWindowNamedByItsTitleAndItsControlsAreNamed) {
  auto& combo = window->addComboBox("1", {"1", "2"}, {1920, 240, 555, 300, 6});
  auto& number = window->addLabel(
      {"No.", {1500, 240, 315, 255, 7}, {"ＭＳ ゴシック", 12, true}, false, false});
  number.setLabelFor(combo);
  auto& preview = window->addImage({120, 660, 2355, 1695, -1});
  preview.setAccessibleName("プレビュー");
  auto& size = window->addLabel(
      {"", {120, 2460, 2355, 255, 1}, {"ＭＳ Ｐゴシック", 9.75f, false}, true, true});
  size.setAccessibleName("写真の大きさ");
  window->show();

  QAccessibleInterface* form = QAccessible::queryAccessibleInterface(widget);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->role(), QAccessible::Window);
  EXPECT_EQ(form->text(QAccessible::Name), QStringLiteral("ソモレア"));
  // No plain widget on the way down to the controls: the client area is a panel.
  for (int i = 0; i < form->childCount(); ++i) {
    EXPECT_NE(form->child(i)->role(), QAccessible::Client) << i;
  }

  auto* chooser = widget->findChild<QComboBox*>();
  ASSERT_NE(chooser, nullptr);
  const auto labels = QAccessible::queryAccessibleInterface(chooser)->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("No."));

  QStringList names;
  for (QWidget* child : widget->findChildren<QWidget*>()) names << child->accessibleName();
  EXPECT_TRUE(names.contains(QStringLiteral("プレビュー")));
  EXPECT_TRUE(names.contains(QStringLiteral("写真の大きさ")));
}

TEST_F(Accessible, EnterAndTheKeypadsEnterPressTheFocusedButtonAsSpaceDoes) {
  auto& button = window->addCommandButton("写真を選択", {120, 180, 1035, 375, 0}, true);
  int pressed = 0;
  button.onClick = [&pressed] { ++pressed; };
  window->show();
  auto* push = widget->findChild<QPushButton*>();
  ASSERT_NE(push, nullptr);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int presses;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, 1},
      {Qt::Key_Enter, Qt::KeypadModifier, 1},
      {Qt::Key_Return, Qt::ControlModifier, 0},  // not a plain Enter
  };
  for (const auto& c : cases) {
    pressed = 0;
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
    QApplication::sendEvent(push, &press);
    // animateClick presses at once and lets go a moment later, as a click does.
    for (int i = 0; i < 50 && pressed < c.presses; ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    EXPECT_EQ(pressed, c.presses) << c.key;
  }
}

}  // namespace
