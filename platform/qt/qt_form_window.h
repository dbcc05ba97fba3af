#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/windows.h"

class QMenu;
class QMenuBar;

namespace somorea::platform::qt {

class LazyControl;
class QtDesktop;
class QtFormWindow;

class FormWidget : public QWidget {
 public:
  explicit FormWidget(QtFormWindow& owner);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QtFormWindow& owner_;
};

class QtFormWindow : public FormWindow {
 public:
  QtFormWindow(QtDesktop& desktop, const FormDesign& design);
  ~QtFormWindow() override;

  Twips left() const override;
  Twips top() const override;
  Twips width() const override;
  Twips height() const override;
  void setLeft(Twips v) override;
  void setTop(Twips v) override;
  void setWidth(Twips v) override;
  void setHeight(Twips v) override;
  bool visible() const override;
  void setVisible(bool visible) override;
  WindowHandle hWnd() const override;

  CommandButton& addCommandButton(const std::string& caption, const ControlPlace& place,
                                  bool enabled) override;
  ComboBox& addComboBox(const std::string& text, const std::vector<std::string>& items,
                        const ControlPlace& place) override;
  CheckBox& addCheckBox(const std::string& caption, const ControlPlace& place) override;
  Label& addLabel(const LabelDesign& design) override;
  ImageBox& addImage(const ControlPlace& place) override;
  Menu& addMenu(const std::string& caption) override;
  IconHandle icon() const override { return icon_; }
  void popupMenu(Menu& menu) override;

  // The form's menu that is off its menu bar, serving only as a pop-up menu; null when none.
  QMenu* popUpOnlyMenu() const;
  // A mouse message of the tray icon, as a mouse move with x in twips.
  void deliverMouseMove(std::int16_t button, std::int16_t shift, float x, float y);
  QWidget& widget() { return widget_; }

 private:
  friend class FormWidget;
  // The menu bar, the client area and the controls' widgets, made on the first show or the
  // first geometry read: until then the form is a bare native window (its handle is needed at
  // start-up) and its controls hold their state themselves.
  void makeWidgets();
  // F10 and the menus' Alt shortcuts.
  void addMenuKeys();
  // Takes a control whose widget is made with the others.
  template <typename Control>
  Control& keep(std::unique_ptr<Control> control, const ControlPlace& place);
  void place(QWidget& control, const ControlPlace& place);
  // A shown window asked to show: raised and activated, on account of a later start's time.
  void bringToFront(std::uint32_t startTime);
  void applyTabOrder();

  QtDesktop& desktop_;
  FormWidget widget_;
  Twips clientWidth_;
  Twips clientHeight_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  IconHandle icon_ = 0;
  bool widgetsMade_ = false;
  bool everShown_ = false;
  std::vector<QMenu*> menus_;
  std::vector<std::pair<LazyControl*, ControlPlace>> unmade_;
  std::vector<std::pair<int, QWidget*>> tabOrder_;
  std::vector<std::unique_ptr<class QObjectHolder>> controls_;
};

// Owns one control's adapter object.
class QObjectHolder {
 public:
  virtual ~QObjectHolder() = default;
};

}  // namespace somorea::platform::qt
