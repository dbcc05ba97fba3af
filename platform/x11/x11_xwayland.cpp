#include "platform/x11/x11_xwayland.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/x11/x11_window_state.h"
#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt::x11 {

namespace {

// Elsewhere the time a compositor takes to show a newly mapped cover.
constexpr std::chrono::milliseconds kCoverSettles{20};
// The cover is restacked this long after it went up, and again after each twice as long, up to
// the last (the last at 635 ms: a frame vanished under a resting pointer wakes the program no
// more after that).
constexpr std::chrono::milliseconds kFirstRecheck{5};
constexpr std::chrono::milliseconds kLastRecheck{320};

xcb_screen_t* Screen(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

xcb_atom_t OpacityAtom(xcb_connection_t* c) {
  static const xcb_atom_t atom = [c] {
    const char name[] = "_NET_WM_WINDOW_OPACITY";
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }();
  return atom;
}

bool OutputsAreXWayland(xcb_connection_t* c) {
  if (!ExtensionPresent(c, &xcb_randr_id)) return false;
  const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
      xcb_randr_get_screen_resources_current_reply(
          c, xcb_randr_get_screen_resources_current(c, Root(c)), nullptr));
  if (!resources) return false;
  const xcb_randr_output_t* outputs =
      xcb_randr_get_screen_resources_current_outputs(resources.get());
  const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
  if (count == 0) return false;
  for (int i = 0; i < count; ++i) {
    const Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
    if (!info) return false;
    const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
    const int length = xcb_randr_get_output_info_name_length(info.get());
    constexpr char kPrefix[] = "XWAYLAND";
    if (length < static_cast<int>(sizeof kPrefix - 1) ||
        std::memcmp(name, kPrefix, sizeof kPrefix - 1) != 0) {
      return false;
    }
  }
  return true;
}

// A visual with an alpha channel, so that the cover's pixels are see-through by themselves.
xcb_visualid_t ArgbVisual(xcb_screen_t* screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    if (depths.data->depth != 32) continue;
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visuals.data->visual_id;
    }
  }
  return 0;
}

}  // namespace

bool OnXWayland() {
  static const bool onXWayland = [] {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
    xcb_connection_t* c = Connection();
    return c && OutputsAreXWayland(c);
  }();
  return onXWayland;
}

bool CompositorHonoursShapes() {
  static const bool honours = [] {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    auto atom = [c](const char* name) {
      const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
          c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
      return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const Reply<xcb_get_property_reply_t> check(xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!check || xcb_get_property_value_length(check.get()) != 4) return false;
    const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        c, xcb_get_property(c, 0, wm, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 16), nullptr));
    if (!name) return false;
    const auto* text = static_cast<const char*>(xcb_get_property_value(name.get()));
    return std::string_view(text, xcb_get_property_value_length(name.get())) == "KWin";
  }();
  return honours;
}

XWaylandFrame::XWaylandFrame(std::function<void()> onPointerSeen)
    : onPointerSeen_(std::move(onPointerSeen)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
  recheck_.setSingleShot(true);
  QObject::connect(&recheck_, &QTimer::timeout, [this] { restack(); });
  createCover();
}

XWaylandFrame::~XWaylandFrame() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  xcb_connection_t* c = Connection();
  if (c && cover_[0]) {
    for (const std::uint32_t window : cover_) xcb_destroy_window(c, window);
    xcb_flush(c);
  }
}

bool XWaylandFrame::createCover() {
  if (cover_[0]) return true;
  xcb_connection_t* c = Connection();
  if (!c) return false;
  xcb_screen_t* screen = Screen(c);
  const xcb_visualid_t argb = ArgbVisual(screen);
  const std::uint8_t depth = argb ? 32 : screen->root_depth;
  const xcb_visualid_t visual = argb ? argb : screen->root_visual;
  xcb_colormap_t colormap = screen->default_colormap;
  if (argb) {
    colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
  }
  // Not managed (override-redirect), so they stand above every managed window and never take
  // the focus; the values in the order of their mask bits.
  const std::uint32_t values[] = {
      0,  // background pixel: transparent black
      0,  // border pixel
      1,  // override-redirect
      XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS,
      colormap,
  };
  for (std::size_t i = 0; i < std::size(cover_); ++i) {
    std::uint32_t& window = cover_[i];
    window = xcb_generate_id(c);
    xcb_create_window(c, depth, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values);
    // Without an alpha channel, the compositor's opacity hides it.
    if (!argb) {
      const std::uint32_t transparent = 0;
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, OpacityAtom(c), XCB_ATOM_CARDINAL, 32,
                          1, &transparent);
    }
  }
  if (argb) xcb_free_colormap(c, colormap);
  xcb_flush(c);
  return true;
}

void XWaylandFrame::hiding(const QRect& frame) {
  if (!createCover()) return;
  xcb_connection_t* c = Connection();
  // The screen as it is now: its size changes with the monitors.
  const Reply<xcb_get_geometry_reply_t> root(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, Root(c)), nullptr));
  if (!root) return;
  const int width = root->width;
  const int height = root->height;
  // The hole, clipped to the screen; the cover is the screen around it.
  QRect hole = QRect(frame.x() + 1, frame.y() + 1, frame.width() - 1, frame.height() - 1)
                   .intersected(QRect(0, 0, width, height));
  if (hole.isEmpty()) hole = QRect(0, 0, 0, 0);
  const int holeRight = hole.x() + hole.width();
  const int holeBottom = hole.y() + hole.height();
  const QRect parts[] = {
      QRect(0, 0, width, hole.y()),                                  // above
      QRect(0, holeBottom, width, height - holeBottom),              // below
      QRect(0, hole.y(), hole.x(), hole.height()),                   // left
      QRect(holeRight, hole.y(), width - holeRight, hole.height()),  // right
  };
  for (std::size_t i = 0; i < std::size(cover_); ++i) {
    const QRect& part = parts[i];
    place(i, part.width() > 0 && part.height() > 0 ? std::optional(part) : std::nullopt);
  }
  covering_ = true;
  if (CompositorHonoursShapes()) {
    // On KWin the frame vanishes at once, nothing waits for the compositor to show the cover.
    // A pointer that leaves before KWin shows it goes to the window beneath, unseen; KWin looks
    // anew for the window under the pointer when the stacking order changes, so the cover is
    // restacked a few times while it stands. (Kept mapped off the screen between vanishes, the
    // cover's windows held some 25 MB of XWayland's and KWin's memory per frame.)
    xcb_flush(c);
    lowest_ = 0;
    recheck_.start(kFirstRecheck);
    return;
  }
  // Elsewhere the frame goes once the compositor has had the time to show the cover (restacked
  // there, the cover left Mutter and GNOME Shell now and then with a returned frame that no
  // longer vanished at the pointer's next entry).
  const Reply<xcb_get_input_focus_reply_t> sync(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  std::this_thread::sleep_for(kCoverSettles);
}

// A part of the cover at its place on the screen, or gone.
void XWaylandFrame::place(std::size_t i, const std::optional<QRect>& part) {
  xcb_connection_t* c = Connection();
  if (!part) {
    xcb_unmap_window(c, cover_[i]);
    return;
  }
  const std::uint32_t geometry[] = {
      static_cast<std::uint32_t>(part->x()), static_cast<std::uint32_t>(part->y()),
      static_cast<std::uint32_t>(part->width()), static_cast<std::uint32_t>(part->height()),
      XCB_STACK_MODE_ABOVE};
  xcb_configure_window(c, cover_[i],
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                       geometry);
  xcb_map_window(c, cover_[i]);
}

// The lowest part of the cover goes above the others: a change of the stacking order, and
// nothing else.
void XWaylandFrame::restack() {
  xcb_connection_t* c = Connection();
  if (!covering_ || !c) return;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c, cover_[lowest_], XCB_CONFIG_WINDOW_STACK_MODE, &above);
  lowest_ = (lowest_ + 1) % std::size(cover_);
  xcb_flush(c);
  if (recheck_.interval() < kLastRecheck.count()) recheck_.start(recheck_.interval() * 2);
}

void XWaylandFrame::removeCover() {
  if (!covering_) return;
  covering_ = false;
  recheck_.stop();
  if (xcb_connection_t* c = Connection()) {
    for (std::size_t i = 0; i < std::size(cover_); ++i) place(i, std::nullopt);
    xcb_flush(c);
  }
}

void XWaylandFrame::showing() { removeCover(); }

void XWaylandFrame::seeThrough(std::uintptr_t window, bool vanished, bool above) {
  if (CompositorHonoursShapes()) return;
  xcb_connection_t* c = Connection();
  if (!c) return;
  const auto w = static_cast<xcb_window_t>(window);
  if (vanished) {
    const std::uint32_t transparent = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, OpacityAtom(c), XCB_ATOM_CARDINAL, 32, 1,
                        &transparent);
    RequestAbove(window, false);
    RequestBelow(window, true);
  } else {
    RequestBelow(window, false);
    if (above) RequestAbove(window, true);
    // No opacity of its own: drawn as it paints itself.
    xcb_delete_property(c, w, OpacityAtom(c));
  }
  xcb_flush(c);
}

bool XWaylandFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!covering_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t type = event->response_type & 0x7f;
  xcb_window_t window = XCB_NONE;
  if (type == XCB_ENTER_NOTIFY) {
    window = reinterpret_cast<const xcb_enter_notify_event_t*>(event)->event;
  } else if (type == XCB_MOTION_NOTIFY) {
    window = reinterpret_cast<const xcb_motion_notify_event_t*>(event)->event;
  } else if (type == XCB_BUTTON_PRESS) {
    window = reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
  }
  if (window == XCB_NONE ||
      std::find(std::begin(cover_), std::end(cover_), window) == std::end(cover_)) {
    return false;
  }
  // The X server now knows where the pointer is: the cover has done its work.
  removeCover();
  if (onPointerSeen_) onPointerSeen_();
  return true;
}

}  // namespace somorea::platform::qt::x11
