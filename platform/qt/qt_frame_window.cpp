// The frame's window: its place and size, shown, vanished and back, kept above, dragged.
#include "platform/qt/qt_frame_window.h"

#include <QTimer>
#include <algorithm>

#include "platform/posix/fallback_log.h"
#include "platform/posix/sway_place.h"
#include "platform/qt/qt_desktop.h"
#include "platform/x11/x11_frame.h"
#include "platform/x11/x11_manager.h"
#include "platform/x11/x11_window_state.h"
#include "platform/x11/x11_xwayland.h"

namespace somorea::platform::qt {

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
  swayHeldPlace_.reset();
  // sway centres a window that asks for a place itself: there the mapped frame is placed by
  // sway's own command.
  const bool placed = xwayland_ && mapped_ && widget_.isVisible() &&
                      sway::Place(widget_.winId(), place.x(), place.y());
  // The client area's corner, asked for with static gravity: whatever border or title the window
  // manager adds goes around the photo, which stands exactly there.
  if (!placed) widget_.setGeometry(QRect(place - borderOffset(), widget_.size()));
  desktop_.hoverClock().wake();
}

// A fixed size (the minimum equal to the maximum) is what tiling window managers float, at the
// frame's own place and size; the user sizes a frame with the wheel, never by its border.
void QtFrameWindow::resizeTo(QSize size) {
  widget_.setMinimumSize(size);
  widget_.setMaximumSize(size);
  // With the place, in one request: a size alone would go with the place Qt last heard of.
  widget_.setGeometry(QRect(position_ - borderOffset(), size));
  // sway centres the frame it resizes: put back.
  if (xwayland_ && mapped_ && widget_.isVisible()) {
    sway::Place(widget_.winId(), position_.x(), position_.y());
  }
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
  // sway draws a frame shaped away once more while its shape is still empty: there the frame is
  // unmapped.
  if (!visible && !(xwayland_ && sway::Available())) {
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
    x11::SetInitialStates(widget_.winId(), true, true);
    if (independentWindow_ != widget_.winId()) {
      independentWindow_ = widget_.winId();
      x11::MakeIndependent(independentWindow_);
      x11::SetFrameProperties(independentWindow_);
    }
    // Once placed, a frame comes back exactly where it was, not where the window manager
    // would put a new window.
    if (everShown_) moveTo(position_);
    // sway centres every window it maps, on one workspace; a frame with a place of its own is
    // put there.
    swayTakeOn_ = xwayland_ && sway::Available();
    if (swayTakeOn_ && (everShown_ || askedPlace_)) placeAtMap_ = position_;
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

void QtFrameWindow::setTopmost(bool topmost) {
  topmost_ = topmost;
  if (widget_.isVisible()) {
    x11::RequestAbove(widget_.winId(), topmost);
  }
}

void QtFrameWindow::beginCaptionDrag() {
  // sway goes on handing the frame the pointer's moves while it moves the frame, and takes the
  // button's release itself, so Qt goes on believing the button down: there the move is asked
  // for once a press, while the X server still has the button down. A move asked for by a
  // later motion begins a move of sway's that no button holds, and it took the user's next
  // click to end it.
  const bool sway = xwayland_ && sway::Available();
  if (sway) {
    if (!swayMoveDue_) return;
    swayMoveDue_ = false;
    if (!x11::LeftButtonDown()) return;
  }
  drag_.begin();
  // The drag starts at the first movement, which has already taken the pointer away from where
  // the button went down; the point that was pressed must stay under the pointer. Some window
  // managers anchor their move at the point the request names, others (fvwm) where the pointer
  // is when they take it: so the frame first takes the step the pointer has made since the
  // press, and the move is asked for from the pointer's place, where both kinds agree. Under
  // XWayland the frame moves itself: KWin puts the pointer back on the anchor, which takes the
  // first step of the drag away from the user, and a frame moved on to the pointer just before
  // the manager's move begins lands twice as far when it ends. sway's move is its own, as the
  // frame's moves are there: a frame that moved itself under the pointer ran away from it.
  // A frame the manager leaves unmanaged moves itself.
  if ((!xwayland_ || sway) && !x11::FramesUnmanaged()) {
    if (x11::MoveRequestsSupported()) {
      moveTo(position_ + movePosition_ - pressPosition_);
      // A move asked for once the button is up (a busy program reads the drag late) would
      // follow the pointer until the user's next click: the step made is all the drag there was.
      if (sway || x11::LeftButtonDown()) {
        x11::RequestMove(widget_.winId(), movePosition_.x(), movePosition_.y());
      }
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
