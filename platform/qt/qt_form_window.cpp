#include "platform/qt/qt_form_window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/posix/qt_paths.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_mouse.h"
#include "platform/x11/x11_activation.h"

namespace somorea::platform::qt {

namespace {

constexpr const char* kFormName = "somorea-form";
constexpr const char* kClientName = "somorea-form-client";

// To a screen reader the form is a window named by its title, its client area the panel that
// holds the controls and the preview a picture; plain widgets would all be "filler".
QAccessibleInterface* FormAccessible(const QString& /*className*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (widget->objectName() == QLatin1String(kFormName)) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  if (widget->objectName() == QLatin1String(kClientName)) {
    return new QAccessibleWidget(widget, QAccessible::Pane);
  }
  if (widget->objectName() == QLatin1String(kPreviewObjectName)) {
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  }
  return nullptr;
}

}  // namespace

FormWidget::FormWidget(QtFormWindow& owner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      owner_(owner) {
  static const bool factoryInstalled = (QAccessible::installFactory(FormAccessible), true);
  (void)factoryInstalled;
  setObjectName(QLatin1String(kFormName));
  setAcceptDrops(true);
}

namespace {

// The one local file that a drag carries; empty for anything else (several files, text, a
// remote address).
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

// The dropped file's path as the file system spells it: a name that is not UTF-8 keeps its
// bytes, which no QString can hold (the address carries them percent-encoded).
std::string DroppedPath(const QMimeData* data) {
  const QUrl url = data->urls().front();
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace

void FormWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (owner_.onFileDrop && !DroppedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void FormWidget::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (file.isEmpty() || !owner_.onFileDrop) return;
  event->acceptProposedAction();
  owner_.desktop_.rememberPhotoFolder(file);
  // Handled once the drop is over: a message box opened inside it would keep the program that
  // dragged the file waiting for the drop's end.
  const std::string path = DroppedPath(event->mimeData());
  QTimer::singleShot(0, this, [this, path] {
    if (owner_.onFileDrop) owner_.onFileDrop(path);
  });
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // The close box ends the program; the program does that in its own order.
  event->ignore();
  if (owner_.onCloseRequest) owner_.onCloseRequest();
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_.client_ && event->type() == QEvent::MouseMove && owner_.onMouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    owner_.onMouseMove(ButtonsOf(mouse->buttons()), ShiftOf(mouse->modifiers()),
                       owner_.desktop_.toTwipsX(mouse->position().toPoint().x()),
                       owner_.desktop_.toTwipsY(mouse->position().toPoint().y()));
  }
  return QWidget::eventFilter(watched, event);
}

QtFormWindow::QtFormWindow(QtDesktop& desktop, const FormDesign& design)
    : desktop_(desktop),
      widget_(*this),
      clientWidth_(design.clientWidth),
      clientHeight_(design.clientHeight) {
  widget_.setWindowTitle(QString::fromStdString(design.caption));
  const QIcon icon = ProgramIcon();
  widget_.setWindowIcon(icon);
  icon_ = desktop_.registerIcon(icon);
  desktop_.registerForm(hWnd(), this);
}

void QtFormWindow::makeWidgets() {
  if (widgetsMade_) return;
  widgetsMade_ = true;
  auto* layout = new QVBoxLayout(&widget_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new QMenuBar(&widget_);
  menuBar_->setNativeMenuBar(false);
  for (QMenu* menu : menus_) menuBar_->addMenu(menu);
  layout->setMenuBar(menuBar_);
  addMenuKeys();
  client_ = new QWidget(&widget_);
  client_->setObjectName(QLatin1String(kClientName));
  client_->setFixedSize(desktop_.toPixelsX(clientWidth_), desktop_.toPixelsY(clientHeight_));
  client_->setMouseTracking(true);
  client_->installEventFilter(&widget_);
  layout->addWidget(client_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // In the order the controls were added, which is also their stacking order.
  for (const auto& [control, p] : unmade_) place(*control->make(client_), p);
  unmade_.clear();
}

namespace {

// Opens a menu of the bar as its access key does: dropped down, its first item chosen.
void OpenFromKeyboard(QMenuBar* bar, QMenu* menu) {
  if (!menu->menuAction()->isVisible()) return;
  bar->setActiveAction(menu->menuAction());
  for (QAction* item : menu->actions()) {
    if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
      menu->setActiveAction(item);
      return;
    }
  }
}

}  // namespace

void QtFormWindow::addMenuKeys() {
  // F10 opens the menu bar's first menu, as on other desktops' programs.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &widget_);
  QObject::connect(f10, &QShortcut::activated, menuBar_, [this] {
    for (QMenu* menu : menus_) {
      if (menu->menuAction()->isVisible()) {
        OpenFromKeyboard(menuBar_, menu);
        return;
      }
    }
  });
  // A caption without an access key of its own still opens with Alt and its letter.
  for (const auto& control : controls_) {
    auto* menu = dynamic_cast<QtMenu*>(control.get());
    if (!menu || !menu->hiddenAccessKey()) continue;
    const auto letter = static_cast<Qt::Key>(Qt::Key_A + (menu->hiddenAccessKey() - 'A'));
    auto* key = new QShortcut(QKeySequence(Qt::ALT | letter), &widget_);
    QObject::connect(key, &QShortcut::activated, menuBar_,
                     [bar = menuBar_, m = menu->menu()] { OpenFromKeyboard(bar, m); });
  }
}

QtFormWindow::~QtFormWindow() {
  desktop_.unregisterForm(static_cast<WindowHandle>(widget_.winId()));
}

// The outer size depends on the menu bar and the client area, so a read makes them first.
Twips QtFormWindow::left() const {
  const_cast<QtFormWindow*>(this)->makeWidgets();
  return desktop_.toTwipsX(widget_.frameGeometry().x());
}
Twips QtFormWindow::top() const {
  const_cast<QtFormWindow*>(this)->makeWidgets();
  return desktop_.toTwipsY(widget_.frameGeometry().y());
}
Twips QtFormWindow::width() const {
  const_cast<QtFormWindow*>(this)->makeWidgets();
  return desktop_.toTwipsX(widget_.frameGeometry().width());
}
Twips QtFormWindow::height() const {
  const_cast<QtFormWindow*>(this)->makeWidgets();
  return desktop_.toTwipsY(widget_.frameGeometry().height());
}
void QtFormWindow::setLeft(Twips v) { widget_.move(desktop_.toPixelsX(v), widget_.y()); }
void QtFormWindow::setTop(Twips v) { widget_.move(widget_.x(), desktop_.toPixelsY(v)); }
void QtFormWindow::setWidth(Twips) {}   // fixed-size window
void QtFormWindow::setHeight(Twips) {}  // fixed-size window
bool QtFormWindow::visible() const { return widget_.isVisible(); }

void QtFormWindow::setVisible(bool visible) {
  // The time of a later start that asks for the window, whichever way this call goes.
  const std::uint32_t startTime = visible ? desktop_.takeStartTime() : 0;
  if (visible == widget_.isVisible()) {
    if (visible) bringToFront(startTime);
    return;
  }
  if (!visible) {
    widget_.hide();
    return;
  }
  if (!everShown_) {
    makeWidgets();
    applyTabOrder();
    // The first enabled control in the tab order has the focus when the window first comes up.
    const auto first = std::find_if(tabOrder_.begin(), tabOrder_.end(),
                                    [](const auto& entry) { return entry.second->isEnabled(); });
    if (first != tabOrder_.end()) first->second->setFocus(Qt::OtherFocusReason);
    widget_.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      widget_.move(area.center() - QPoint(widget_.width() / 2, widget_.height() / 2));
    }
    everShown_ = true;
  }
  widget_.show();
  widget_.raise();
  widget_.activateWindow();
  if (onActivate) onActivate();
}

void QtFormWindow::bringToFront(std::uint32_t startTime) {
  // Shown already, perhaps under other windows: showing it again brings it to the front. The
  // window manager's activation request carries the time of the start that asked for it, so
  // that a window manager that guards the focus sees the user's own request in it, not one of
  // the time of the program's last input as Qt's would be.
  widget_.raise();
  QWidget* focus = QApplication::activeWindow();
  const auto active = focus ? static_cast<std::uintptr_t>(focus->winId()) : 0;
  if (startTime == 0 || !x11::RequestActivation(hWnd(), startTime, active)) {
    widget_.activateWindow();
  }
  if (onActivate) onActivate();
}

WindowHandle QtFormWindow::hWnd() const {
  return static_cast<WindowHandle>(const_cast<FormWidget&>(widget_).winId());
}

void QtFormWindow::place(QWidget& control, const ControlPlace& p) {
  control.setGeometry(desktop_.toPixelsX(p.left), desktop_.toPixelsY(p.top),
                      desktop_.toPixelsX(p.width), desktop_.toPixelsY(p.height));
  if (p.tabIndex >= 0 && control.focusPolicy() != Qt::NoFocus) {
    tabOrder_.emplace_back(p.tabIndex, &control);
  }
}

void QtFormWindow::applyTabOrder() {
  std::stable_sort(tabOrder_.begin(), tabOrder_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tabOrder_.size(); ++i) {
    QWidget::setTabOrder(tabOrder_[i - 1].second, tabOrder_[i].second);
  }
}

template <typename Control>
Control& QtFormWindow::keep(std::unique_ptr<Control> control, const ControlPlace& p) {
  Control& ref = *control;
  unmade_.emplace_back(&ref, p);
  controls_.push_back(std::move(control));
  return ref;
}

CommandButton& QtFormWindow::addCommandButton(const std::string& caption, const ControlPlace& p,
                                              bool enabled) {
  return keep(std::make_unique<QtCommandButton>(QString::fromStdString(caption), enabled), p);
}

ComboBox& QtFormWindow::addComboBox(const std::string& text, const std::vector<std::string>& items,
                                    const ControlPlace& p) {
  QStringList list;
  for (const auto& item : items) list << QString::fromStdString(item);
  return keep(std::make_unique<QtComboBox>(QString::fromStdString(text), list), p);
}

CheckBox& QtFormWindow::addCheckBox(const std::string& caption, const ControlPlace& p) {
  return keep(std::make_unique<QtCheckBox>(QString::fromStdString(caption)), p);
}

Label& QtFormWindow::addLabel(const LabelDesign& design) {
  return keep(std::make_unique<QtLabel>(design), design.place);
}

ImageBox& QtFormWindow::addImage(const ControlPlace& p) {
  return keep(std::make_unique<QtImageBox>(), p);
}

Menu& QtFormWindow::addMenu(const std::string& caption) {
  // Owned by the form's window; it joins the menu bar when that is made.
  auto* menu = new QMenu(QString::fromStdString(caption), &widget_);
  menus_.push_back(menu);
  if (menuBar_) menuBar_->addMenu(menu);
  auto control = std::make_unique<QtMenu>(menu);
  auto& ref = *control;
  controls_.push_back(std::move(control));
  return ref;
}

QMenu* QtFormWindow::popUpOnlyMenu() const {
  for (QMenu* menu : menus_) {
    if (!menu->menuAction()->isVisible()) return menu;
  }
  return nullptr;
}

void QtFormWindow::popupMenu(Menu& menu) {
  // The tray is showing its copy of the menu already (a right click): one menu at a time.
  if (desktop_.trayShowsMenu()) return;
  auto& qtMenu = static_cast<QtMenu&>(menu);
  // exec returns after the chosen item's handler has run.
  qtMenu.menu()->exec(QCursor::pos());
}

void QtFormWindow::deliverMouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
  if (onMouseMove) onMouseMove(button, shift, x, y);
}

}  // namespace somorea::platform::qt
