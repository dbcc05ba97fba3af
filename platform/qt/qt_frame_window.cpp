#include "platform/qt/qt_frame_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/fallback_log.h"
#include "platform/qt/hover_clock.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_mouse.h"
#include "platform/qt/qt_picture.h"
#include "platform/qt/x11_frame.h"
#include "platform/qt/x11_pixmap.h"
#include "platform/qt/x11_window_state.h"
#include "platform/qt/x11_xwayland.h"

namespace somorea::platform::qt {

QtTimer::QtTimer(HoverClock& clock, std::function<HoverClock::Haste()> haste)
    : clock_(clock),
      id_(clock.add(
          [this] {
            if (onTimer) onTimer();
          },
          std::move(haste))) {}

QtTimer::~QtTimer() { clock_.remove(id_); }

bool QtTimer::enabled() const { return clock_.running(id_); }

void QtTimer::setEnabled(bool enabled) {
  if (enabled == this->enabled()) return;
  if (enabled) {
    clock_.start(id_, interval_);
  } else {
    clock_.stop(id_);
  }
}

void QtTimer::setInterval(int milliseconds) {
  interval_ = milliseconds;
  // A running timer keeps to its new interval from now on, as a Qt timer does.
  if (enabled()) clock_.start(id_, interval_);
}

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

void FrameWidget::paintEvent(QPaintEvent* event) {
  if (testAttribute(Qt::WA_PaintOnScreen)) return;
  QPainter painter(this);
  if (owner_.paintedFace_.isNull()) owner_.paintedFace_ = owner_.faceImage();
  const QImage* image = owner_.paintedFace_.isNull() ? nullptr : &owner_.paintedFace_;
  // Transparent pixels show the window colour, as on the server's face.
  const QRegion background =
      image && !image->hasAlphaChannel()
          ? QRegion(event->rect()).subtracted(QRect(QPoint(0, 0), image->size()))
          : QRegion(event->rect());
  for (const QRect& r : background) painter.fillRect(r, palette().color(QPalette::Base));
  if (image) painter.drawImage(event->rect().topLeft(), *image, event->rect());
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (size() != owner_.faceSize_) owner_.faceChanged();
}

void FrameWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) owner_.pressPosition_ = event->globalPosition().toPoint();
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

QtFrameWindow::QtFrameWindow(QtDesktop& desktop, const FrameDesign& design)
    : desktop_(desktop),
      widget_(*this),
      timer_(desktop.hoverClock(),
             // The timer runs while the frame is pinned. Hidden by its hover tick, the frame is
             // back as soon as the pointer leaves it. Shown, it ticks at once when the pointer
             // starts moving, as it may be entering the frame; while the pointer goes on moving
             // elsewhere, the grid's ticks follow it, a tick after every move would cost more.
             [this] {
               return visible() ? HoverClock::Haste::kFirstMove : HoverClock::Haste::kEveryMove;
             }),
      // Under XWayland a face held by the X server shows only a second after each map: the
      // frame paints it itself there.
      painted_(!x11::Available() || x11::OnXWayland()) {
  widget_.setWindowTitle(QString::fromStdString(design.caption));
  widget_.setFixedSize(desktop_.toPixelsX(design.width), desktop_.toPixelsY(design.height));
  timer_.setInterval(design.timerInterval);
  if (x11::OnXWayland()) {
    xwayland_ = std::make_unique<x11::XWaylandFrame>([this] { desktop_.pointerMayHaveMoved(); });
  } else if (painted_) {
    LogFallbackOnce(QStringLiteral("frames: not on X11; each frame paints its face"));
  }
}

QtFrameWindow::~QtFrameWindow() = default;

Twips QtFrameWindow::left() const { return desktop_.toTwipsX(position_.x()); }
Twips QtFrameWindow::top() const { return desktop_.toTwipsY(position_.y()); }
Twips QtFrameWindow::width() const { return desktop_.toTwipsX(widget_.width()); }
Twips QtFrameWindow::height() const { return desktop_.toTwipsY(widget_.height()); }
// A hidden widget's move sends its event only when it is shown; the hover ticks read the new
// place at once.
void QtFrameWindow::setLeft(Twips v) { askPlace({desktop_.toPixelsX(v), position_.y()}); }
void QtFrameWindow::setTop(Twips v) { askPlace({position_.x(), desktop_.toPixelsY(v)}); }

void QtFrameWindow::askPlace(QPoint place) {
  if (!everShown_) askedPlace_ = place;
  lastAsked_ = place;
  moveTo(place);
}

void QtFrameWindow::moveTo(QPoint place) {
  position_ = place;
  // The client area's corner, asked for with static gravity: whatever border or title the window
  // manager adds goes around the photo, which stands exactly there.
  widget_.setGeometry(QRect(place - borderOffset(), widget_.size()));
  desktop_.hoverClock().wake();
}

// A fixed size (the minimum equal to the maximum) is what tiling window managers float, at the
// frame's own place and size; the user sizes a frame with the wheel, never by its border.
void QtFrameWindow::resizeTo(QSize size) {
  widget_.setMinimumSize(size);
  widget_.setMaximumSize(size);
  // With the place, in one request: a size alone would go with the place Qt last heard of.
  widget_.setGeometry(QRect(position_ - borderOffset(), size));
}

QPoint QtFrameWindow::borderOffset() const {
  // A border that the window manager gives the window itself stands outside the place that X
  // gives a window, and the photo's corner is inside it. The X server reads a request so, and
  // so does a window manager as it first maps a window; one that has put the window into a
  // frame of its own reads the requests of a mapped window as the inside's place (awesome).
  if (border_ == 0) return {};
  if (mapped_ && x11::Reparented(widget_.winId())) return {};
  return {border_, border_};
}

void QtFrameWindow::setWidth(Twips v) {
  resizeTo({desktop_.toPixelsX(v), widget_.height()});
  desktop_.hoverClock().wake();
  faceChanged();
}

void QtFrameWindow::setHeight(Twips v) {
  resizeTo({widget_.width(), desktop_.toPixelsY(v)});
  desktop_.hoverClock().wake();
  faceChanged();
}
bool QtFrameWindow::visible() const { return widget_.isVisible() && !vanished_; }

void QtFrameWindow::setVisible(bool visible) {
  if (visible == this->visible()) return;
  if (xwayland_) {
    if (visible) {
      xwayland_->showing();
    } else {
      xwayland_->hiding(QRect(position_, widget_.size()));
    }
  }
  // A shown frame vanishes and comes back mapped, shaped away and back (see x11_frame.h).
  if (vanished_) {
    x11::SetVanished(widget_.winId(), false);
    if (xwayland_) xwayland_->seeThrough(widget_.winId(), false, topmost_);
    vanished_ = false;
    desktop_.hoverClock().wake();
    return;
  }
  if (!visible) {
    if (x11::SetVanished(widget_.winId(), true)) {
      if (xwayland_) xwayland_->seeThrough(widget_.winId(), true, topmost_);
      vanished_ = true;
      desktop_.hoverClock().wake();
      return;
    }
    if (x11::Available()) {
      LogFallbackOnce(QStringLiteral(
          "frames: the X server shapes no window; a frame vanishes by being unmapped"));
    }
  }
  if (visible) {
    // The window manager forgets a window's states while it is unmapped. A pinned frame is
    // mapped without the state above and asks for it once mapped (below).
    x11::SetInitialStates(widget_.winId(), true);
    if (independentWindow_ != widget_.winId()) {
      independentWindow_ = widget_.winId();
      x11::MakeIndependent(independentWindow_);
      x11::SetFrameProperties(independentWindow_);
    }
    // Once placed, a frame comes back exactly where it was, not where the window manager
    // would put a new window.
    if (everShown_) moveTo(position_);
    everShown_ = true;
    // The face is in place before the window is mapped, so that the server paints it at once;
    // a frame shown again as it was (the hover test) sends nothing.
    refreshFace();
  }
  widget_.setVisible(visible);
  // A window mapped with the state above is kept above by icewm even after it was asked to
  // remove the state (the release command); a state asked for on the mapped window, as a pin
  // asks for it, it removes when asked.
  if (visible && topmost_) x11::RequestAbove(widget_.winId(), true);
  if (visible) {
    x11::RequestAllDesktops(widget_.winId());
    x11::DeclineAttention(widget_.winId());
  }
}

WindowHandle QtFrameWindow::hWnd() const {
  return static_cast<WindowHandle>(const_cast<FrameWidget&>(widget_).winId());
}

void QtFrameWindow::setPicture(Picture picture) {
  picture_ = std::move(picture);
  faceStale_ = true;
  faceChanged();
}

QImage QtFrameWindow::faceImage() const {
  const QImage* image = ImageOf(picture_);
  if (!image || image->isNull()) return {};
  const PixelSize shown = FitInside(picture_->ownSize(), {widget_.width(), widget_.height()});
  if (shown == picture_->keptSize()) return *image;
  return image->scaled(shown.width, shown.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void QtFrameWindow::faceChanged() {
  paintedFace_ = QImage();
  if (painted_) {
    widget_.update();
    return;
  }
  // A hidden frame makes its face when it is shown. A shown one waits for the end of the
  // handler, which sets the picture, the width and the height in turn: one upload for the three.
  if (!widget_.isVisible() || faceRefreshQueued_) return;
  faceRefreshQueued_ = true;
  QTimer::singleShot(0, &widget_, [this] {
    faceRefreshQueued_ = false;
    if (widget_.isVisible()) refreshFace();
  });
}

void QtFrameWindow::refreshFace() {
  if (painted_) return;
  const WId window = widget_.winId();
  if (!faceStale_ && window == faceWindow_ && widget_.size() == faceSize_) return;
  // The face is made in device pixels, one to one with the picture's: inside the server from
  // its copy of the picture where the frame shows the picture as it is kept (the program's copy
  // then goes), else uploaded. A scaled face is only passed on to the server, never kept here.
  const QRgb base = widget_.palette().color(QPalette::Base).rgb();
  bool made = false;
  if (widget_.devicePixelRatioF() == 1.0) {
    const QtPicture* picture = QtPictureOf(picture_);
    const bool asKept =
        picture &&
        FitInside(picture->ownSize(), {widget_.width(), widget_.height()}) == picture->keptSize();
    const x11::HeldPicture* held = asKept ? picture->held() : nullptr;
    made = held && x11::SetBackgroundFace(window, widget_.width(), widget_.height(), *held, base);
    if (made) {
      picture->dropPixels();
    } else {
      const QImage face = faceImage();
      made = x11::SetBackgroundFace(window, widget_.width(), widget_.height(),
                                    face.isNull() ? nullptr : &face, base);
    }
  }
  if (made) {
    faceWindow_ = window;
    faceSize_ = widget_.size();
    faceStale_ = false;
    widget_.setAttribute(Qt::WA_PaintOnScreen, true);
    return;
  }
  // From here on the frame paints its face itself, as off X11.
  painted_ = true;
  LogFallbackOnce(QStringLiteral(
      "frames: the X server took no background picture; a frame paints its face itself"));
  if (widget_.testAttribute(Qt::WA_PaintOnScreen)) {
    x11::ClearBackground(window);
    widget_.setAttribute(Qt::WA_PaintOnScreen, false);
  }
  widget_.update();
}

void QtFrameWindow::setTopmost(bool topmost) {
  topmost_ = topmost;
  if (widget_.isVisible()) {
    x11::RequestAbove(widget_.winId(), topmost);
  }
}

void QtFrameWindow::beginCaptionDrag() {
  drag_.begin();
  // The drag starts at the first movement, which has already taken the pointer away from where
  // the button went down; the point that was pressed must stay under the pointer. Some window
  // managers anchor their move at the point the request names, others (fvwm) where the pointer
  // is when they take it: so the frame first takes the step the pointer has made since the
  // press, and the move is asked for from the pointer's place, where both kinds agree. Under
  // XWayland the frame moves itself: KWin puts the pointer back on the anchor, which takes the
  // first step of the drag away from the user, and a frame moved on to the pointer just before
  // the manager's move begins lands twice as far when it ends.
  if (!xwayland_) {
    if (x11::MoveRequestsSupported()) {
      moveTo(position_ + movePosition_ - pressPosition_);
      x11::RequestMove(widget_.winId(), movePosition_.x(), movePosition_.y());
      return;
    }
    LogFallbackOnce(QStringLiteral(
        "drag: the window manager moves no window on request (_NET_WM_MOVERESIZE); the frame "
        "follows the pointer"));
  }
  followingPointer_ = true;
  pointerOffset_ = pressPosition_ - position_;
  moveTo(movePosition_ - pointerOffset_);
}

}  // namespace somorea::platform::qt
