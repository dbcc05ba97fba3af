#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/qt/qt_hover_timer.h"
#include "platform/windows.h"
#include "platform/x11/drag_watch.h"

namespace somorea::platform::qt {

class QtDesktop;
namespace x11 {
class XWaylandFrame;
}

class QtFrameWindow;

// The frame's widget: shows the picture from the top-left corner on the window colour and
// reports the mouse in the frame's own pixels. On X11 the face is the window's background, held
// and repainted by the X server, and the widget paints nothing and has no backing store; where
// that cannot be, it paints the face itself.
class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(QtFrameWindow& owner);
  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
  void moveEvent(QMoveEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Moves, resizes, shows and hides, whoever makes them: the hover ticks read them.
  bool event(QEvent* event) override;

 private:
  // Under sway: makes the window just mapped sticky and puts it where it is to stand, asking
  // again a moment later while sway has not yet taken it on.
  void takeOnAfterSwayMap(int attempt);
  // Puts a frame that sway centred after it was placed back where it was placed.
  void keepSwayPlace(int check);

  QtFrameWindow& owner_;
};

class QtFrameWindow : public FrameWindow {
 public:
  QtFrameWindow(QtDesktop& desktop, const FrameDesign& design);
  ~QtFrameWindow() override;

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
  void setPicture(Picture picture) override;
  Picture picture() const override { return picture_; }
  void setTopmost(bool topmost) override;
  bool topmost() const override { return topmost_; }
  void beginCaptionDrag() override;
  bool dragging() const override { return drag_.active(); }
  Timer& timer() override { return timer_; }

 private:
  friend class FrameWidget;
  // The picture or the size changed: the face follows, at once for a shown frame.
  void faceChanged();
  // Makes the server's face match the picture and the size, if it does not yet.
  void refreshFace();
  void moveTo(QPoint place);
  // The program's own move: the place it is to have when it is first mapped, too.
  void askPlace(QPoint place);
  // What a place asked of the window manager is shifted by, for a border it gave the window.
  QPoint borderOffset() const;
  // A fixed size (the minimum equal to the maximum), at the frame's place.
  void resizeTo(QSize size);
  // The picture as the face shows it: at its own size from the top-left corner where the frame
  // holds that, else the whole picture scaled down smoothly in its aspect to fit the frame.
  QImage faceImage() const;

  QtDesktop& desktop_;
  FrameWidget widget_;
  Picture picture_;
  QtTimer timer_;
  bool topmost_ = false;
  bool everShown_ = false;
  // Shown to the window manager but shaped away: the hover test's vanish.
  bool vanished_ = false;
  // Where the frame stands on the screen, pixels: as Qt last learned it, or as the X server
  // told at the last map, whichever came later.
  QPoint position_;
  // Where the program placed the frame before its first map, until it is mapped.
  std::optional<QPoint> askedPlace_;
  // The place the program last asked for.
  QPoint lastAsked_;
  // The X border that the window manager gave the window itself, pixels.
  int border_ = 0;
  // Whether the X server has told of the window's map.
  bool mapped_ = false;
  // Under sway: whether the frame just mapped is yet to be made sticky, and where it is to
  // stand once the map that sway centres is through.
  bool swayTakeOn_ = false;
  std::optional<QPoint> placeAtMap_;
  // Where a frame sway has just taken on was placed, while it is seen to stay there; the
  // program's own moves end the watch.
  std::optional<QPoint> swayHeldPlace_;
  // The X window last made a window of its own, out of the program's window group.
  WId independentWindow_ = 0;
  // Whether the face is painted by the program (off X11, or the server would not hold it).
  bool painted_ = false;
  // The window, size and picture that the server's face was made for.
  WId faceWindow_ = 0;
  QSize faceSize_;
  // The face that the program paints itself, made on the first paint after a change.
  QImage paintedFace_;
  bool faceStale_ = true;
  bool faceRefreshQueued_ = false;
  // Without a window manager's move, the frame follows the pointer by itself.
  bool followingPointer_ = false;
  QPoint pointerOffset_;
  // Where the left button last went down, and where the pointer last moved, screen pixels.
  QPoint pressPosition_;
  // Whether sway's move may still be asked for the left button's last press (once a press).
  bool swayMoveDue_ = false;
  DragWatch drag_{[this] {
    if (onDragEnd) onDragEnd();
  }};
  QPoint movePosition_;
  // Under a Wayland desktop only: what XWayland cannot do for the frame by itself.
  std::unique_ptr<x11::XWaylandFrame> xwayland_;
};

}  // namespace somorea::platform::qt
