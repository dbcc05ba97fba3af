// Frames on a Wayland desktop, where the program is an X11 client of XWayland.
//
// XWayland hears of the pointer only while it is over an X window: over a native window or the
// bare desktop the X server keeps answering the last point it saw. A frame that vanished from
// under the pointer leaves it over whatever lay beneath, and the hover test would see the
// pointer inside for as long as it stays off X windows. So while a frame is hidden, four
// invisible windows cover the rest of the screen: the pointer cannot leave the frame's
// rectangle without entering one, and that entry tells the X server where the pointer is. The
// cover goes at its first pointer event, so a click lands where the user aims it. (One window
// with a hole cut by an input shape would be simpler, but compositors hand an X window the
// pointer over its whole rectangle, whatever its input shape says.)
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

namespace somorea::platform::qt::x11 {

// Whether the program is an X11 client of XWayland under a Wayland session: Qt talks to an X
// server, the session names a Wayland display, and the X server's outputs are XWayland's
// (it names each RandR output "XWAYLAND<n>"). Asked once.
bool OnXWayland();

// Whether the compositor leaves an X window with an empty shape off the screen: KWin does;
// Mutter and GNOME Shell draw an X window whatever its bounding shape, of every window type and
// override-redirect alike, but leave out one whose _NET_WM_WINDOW_OPACITY is 0 (measured with
// the screen's pixels).
bool CompositorHonoursShapes();

// What one frame window needs on XWayland.
class XWaylandFrame : public QAbstractNativeEventFilter {
 public:
  // onPointerSeen runs when the cover has told the X server where the pointer is: the pointer
  // moved without any motion that the program's pointer tracker hears of.
  explicit XWaylandFrame(std::function<void()> onPointerSeen);
  ~XWaylandFrame() override;
  XWaylandFrame(const XWaylandFrame&) = delete;
  XWaylandFrame& operator=(const XWaylandFrame&) = delete;

  // The frame, standing at this rectangle (screen pixels), is about to vanish: the cover
  // leaves open only the points where the hover test finds the pointer inside, all of the
  // frame but its leftmost column and its top row. On KWin returns at once (the cover is
  // restacked a few times while it stands); elsewhere once the compositor has had the time to
  // show the newly mapped cover (some 20 ms).
  void hiding(const QRect& frame);
  // The frame is about to be mapped again.
  void showing();
  // The frame's window, shaped away (true) or back (false; above: it is pinned). Where the
  // compositor draws an X window whatever its shape, the vanished frame stays mapped but fully
  // transparent, and below every other window: that compositor also hands a transparent window
  // the pointer over its whole rectangle, whatever its input shape, and only a window beneath
  // every other lets the clicks through to them. Mapped, the frame is never a window that closes
  // or opens, so no effect plays at a vanish or a return.
  void seeThrough(std::uintptr_t window, bool vanished, bool above);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  bool createCover();
  void removeCover();
  void restack();
  void place(std::size_t i, const std::optional<QRect>& part);

  std::function<void()> onPointerSeen_;
  std::uint32_t cover_[4] = {};  // above, below, left and right of the frame
  QTimer recheck_;
  std::size_t lowest_ = 0;
  bool covering_ = false;
};

}  // namespace somorea::platform::qt::x11
