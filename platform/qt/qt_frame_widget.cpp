// The frame's widget: the mouse in the frame's own pixels, and what the X server tells of its
// place and map.
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "platform/posix/sway_place.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_frame_window.h"
#include "platform/qt/qt_mouse.h"
#include "platform/x11/x11_frame.h"
#include "platform/x11/x11_window_state.h"

namespace somorea::platform::qt {

// An ordinary top-level window: window managers hide utility windows of inactive programs by
// policy (KWin's default, also under Wayland), and stack a group's windows together.
FrameWidget::FrameWidget(QtFrameWindow& owner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      owner_(owner) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

QPaintEngine* FrameWidget::paintEngine() const {
  // Painting on screen with no engine: Qt keeps no backing store, and the X server repaints.
  return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void FrameWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    owner_.pressPosition_ = event->globalPosition().toPoint();
    owner_.swayMoveDue_ = true;
  }
  if (owner_.onMouseDown) {
    owner_.onMouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()),
                       static_cast<float>(event->position().x()),
                       static_cast<float>(event->position().y()));
  }
}

void FrameWidget::mouseMoveEvent(QMouseEvent* event) {
  if (owner_.followingPointer_) {
    if (event->buttons() & Qt::LeftButton) {
      owner_.moveTo(event->globalPosition().toPoint() - owner_.pointerOffset_);
      return;
    }
    owner_.followingPointer_ = false;
  }
  owner_.movePosition_ = event->globalPosition().toPoint();
  if (owner_.onMouseMove) {
    owner_.onMouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()),
                       static_cast<float>(event->position().x()),
                       static_cast<float>(event->position().y()));
  }
}

void FrameWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) owner_.followingPointer_ = false;
}

namespace {
// How long a window manager may take to settle a window it has just mapped.
constexpr int kSettleMilliseconds = 100;
// How often, and how many times, sway is asked to place a window it has not yet taken on.
constexpr int kSwayMapRetry = 10;  // ms
constexpr int kSwayMapAttempts = 100;
// How many times, kSwayMapRetry apart (a second in all), a frame sway has taken on is seen to
// stay placed.
constexpr int kSwayPlaceChecks = 100;
}  // namespace

bool FrameWidget::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // A window manager that places a window as it maps it (a frame hung without a position) may
  // tell the window nothing of the place, and Qt keeps the position it had; another (KWin) maps
  // the window before it moves its frame into place. So whenever the X server tells of a map,
  // reparent or configure, the frame takes its place from the server. (Moving the widget there
  // would send the window manager a configure request of its own.)
  int x = 0;
  int y = 0;
  if (eventType == "xcb_generic_event_t" &&
      x11::PlaceAfter(message, winId(), x, y, owner_.border_) && QPoint(x, y) != owner_.position_) {
    owner_.position_ = QPoint(x, y);
    owner_.desktop_.hoverClock().wake();
  }
  // fvwm places a new window by a title height that it changes once the window is mapped (the
  // photo stood 9 px low), and takes no request until it has: a frame given its place is put
  // there once more a moment after its map.
  const bool map = eventType == "xcb_generic_event_t" && x11::IsMapOf(message, winId());
  if (map) owner_.mapped_ = true;
  // sway has centred the window it has just mapped on one workspace: once sway has made it a
  // window of its own (a moment after the X map), the frame goes on every workspace and where
  // it stood.
  if (map && owner_.swayTakeOn_) takeOnAfterSwayMap(0);
  if (map && owner_.askedPlace_) {
    const QPoint asked = *owner_.askedPlace_;
    owner_.askedPlace_.reset();
    QTimer::singleShot(kSettleMilliseconds, this, [this, asked] {
      // Not when the program or the user has moved it since.
      if (asked == owner_.lastAsked_ && asked != owner_.position_ && !owner_.dragging()) {
        const QPoint request = asked - owner_.borderOffset();
        x11::RequestPlace(winId(), request.x(), request.y());
      }
    });
  }
  return QWidget::nativeEvent(eventType, message, result);
}

void FrameWidget::takeOnAfterSwayMap(int attempt) {
  if (!owner_.swayTakeOn_ || !isVisible()) return;
  if (!sway::Stick(winId())) {
    if (attempt < kSwayMapAttempts) {
      QTimer::singleShot(kSwayMapRetry, this, [this, attempt] { takeOnAfterSwayMap(attempt + 1); });
    } else {
      owner_.swayTakeOn_ = false;
    }
    return;
  }
  owner_.swayTakeOn_ = false;
  if (owner_.placeAtMap_) {
    const QPoint place = *owner_.placeAtMap_;
    if (sway::Place(winId(), place.x(), place.y())) owner_.position_ = place;
    owner_.placeAtMap_.reset();
    owner_.desktop_.hoverClock().wake();
    owner_.swayHeldPlace_ = place;
    QTimer::singleShot(kSwayMapRetry, this, [this] { keepSwayPlace(0); });
  }
}

void FrameWidget::keepSwayPlace(int check) {
  // A frame shown again at once after it vanished can be taken on while sway still holds its
  // last map, and centred by sway after it was placed: it is put back at once.
  const std::optional<QPoint> place = owner_.swayHeldPlace_;
  if (!place || !isVisible() || owner_.dragging()) return;
  if (owner_.position_ != *place && sway::Place(winId(), place->x(), place->y())) {
    owner_.position_ = *place;
    owner_.desktop_.hoverClock().wake();
  }
  if (check + 1 < kSwayPlaceChecks) {
    QTimer::singleShot(kSwayMapRetry, this, [this, check] { keepSwayPlace(check + 1); });
  } else {
    owner_.swayHeldPlace_.reset();
  }
}

void FrameWidget::moveEvent(QMoveEvent* event) {
  // Qt learned of a move: the program's own, or the window manager's (a drag).
  QWidget::moveEvent(event);
  // On X11 the server's own word (nativeEvent) is the place: Qt counts a border that the window
  // manager gives the window (bspwm's) into it. Elsewhere the client area's corner, not the
  // window manager's frame: the photo's own place.
  if (!x11::Available()) owner_.position_ = geometry().topLeft();
}

bool FrameWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      owner_.desktop_.hoverClock().wake();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void FrameWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // XWayland moves its pointer onto a window that the pointer enters from a native one without
  // any motion that the pointer tracker hears of.
  if (owner_.xwayland_) owner_.desktop_.pointerMayHaveMoved();
}

void FrameWidget::wheelEvent(QWheelEvent* event) {
  const int turn = event->angleDelta().y();
  if (turn == 0 || !owner_.onMouseWheel) return;
  owner_.onMouseWheel(static_cast<std::int16_t>(std::clamp(turn, -32768, 32767)),
                      ShiftOf(event->modifiers()), static_cast<float>(event->position().x()),
                      static_cast<float>(event->position().y()));
}

}  // namespace somorea::platform::qt
