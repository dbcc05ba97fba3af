// The pointer tracker while the pointer is away from every window of ours: what the X server is
// asked to tell then, and whether it may be left to tell (far_rest.h).
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <bit>

#include "platform/x11/far_rest.h"
#include "platform/x11/pointer_tracker.h"
#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt {

namespace {

using x11::Reply;

// Pixels between the pointer and a window of ours below which the pointer is not away: a tick
// compares the frame's place in twips, which may round to the pixel next to the window.
constexpr int kMargin = 1;

// Where each window is on the root, asked all at once; false when one cannot be told.
bool PlacesOf(xcb_connection_t* c, xcb_window_t root, const std::vector<std::uint32_t>& windows,
              std::vector<far_rest::Ours>& ours) {
  std::vector<xcb_get_geometry_cookie_t> sizes;
  std::vector<xcb_translate_coordinates_cookie_t> places;
  for (const std::uint32_t w : windows) {
    sizes.push_back(xcb_get_geometry(c, w));
    places.push_back(xcb_translate_coordinates(c, w, root, 0, 0));
  }
  ours.assign(windows.size(), {});
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(c, sizes[i], nullptr));
    const Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(c, places[i], nullptr));
    if (!size || !place) return false;
    ours[i].rect = {place->dst_x, place->dst_y, size->width, size->height};
  }
  return true;
}

// The root's child that holds each window (the window manager's frame around it, or itself),
// level by level, in place of the window; false when one cannot be found.
bool RootChildrenOf(xcb_connection_t* c, xcb_window_t root, std::vector<std::uint32_t>& tops) {
  std::vector<bool> found(tops.size(), false);
  for (int depth = 0; depth < 8 && std::find(found.begin(), found.end(), false) != found.end();
       ++depth) {
    std::vector<xcb_query_tree_cookie_t> trees;
    for (const std::uint32_t w : tops) trees.push_back(xcb_query_tree(c, w));
    for (std::size_t i = 0; i < tops.size(); ++i) {
      const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, trees[i], nullptr));
      if (found[i]) continue;
      if (!tree) return false;
      if (tree->parent == root) {
        found[i] = true;
      } else {
        tops[i] = tree->parent;
      }
    }
  }
  return std::find(found.begin(), found.end(), false) == found.end();
}

// The root's children in their stacking order, each of ours given its place in it (`tops`: the
// root's child that holds each); only what is stacked above the lowest of ours is asked about,
// as only that can cover one.
bool StackAbove(xcb_connection_t* c, xcb_window_t root, const std::vector<std::uint32_t>& tops,
                std::vector<far_rest::Ours>& ours, std::vector<far_rest::Stacked>& stack) {
  const Reply<xcb_query_tree_reply_t> rootTree(
      xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
  if (!rootTree) return false;
  const xcb_window_t* children = xcb_query_tree_children(rootTree.get());
  const int count = xcb_query_tree_children_length(rootTree.get());
  std::size_t lowest = static_cast<std::size_t>(count);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ours[i].top =
        static_cast<std::size_t>(std::find(children, children + count, tops[i]) - children);
    lowest = std::min(lowest, ours[i].top);
  }
  stack.assign(static_cast<std::size_t>(count), {});
  std::vector<xcb_get_window_attributes_cookie_t> states;
  std::vector<xcb_get_geometry_cookie_t> boxes;
  for (int j = static_cast<int>(lowest) + 1; j < count; ++j) {
    states.push_back(xcb_get_window_attributes(c, children[j]));
    boxes.push_back(xcb_get_geometry(c, children[j]));
  }
  for (std::size_t k = 0; k < states.size(); ++k) {
    const Reply<xcb_get_window_attributes_reply_t> state(
        xcb_get_window_attributes_reply(c, states[k], nullptr));
    const Reply<xcb_get_geometry_reply_t> box(xcb_get_geometry_reply(c, boxes[k], nullptr));
    far_rest::Stacked& s = stack[lowest + 1 + k];
    if (!state || !box) continue;  // gone since
    s.viewable = state->map_state == XCB_MAP_STATE_VIEWABLE;
    const int border = box->border_width;
    s.rect = {box->x, box->y, box->width + 2 * border, box->height + 2 * border};
  }
  return true;
}

}  // namespace

bool PointerTracker::awayFromOurs(QPoint pointer) {
  ours_.clear();
  for (const QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible() && window->handle()) {
      ours_.push_back(static_cast<std::uint32_t>(window->winId()));
    }
  }
  std::sort(ours_.begin(), ours_.end());
  if (ours_.empty()) return false;
  std::vector<far_rest::Ours> ours;
  if (!PlacesOf(pointer_, root_, ours_, ours)) return false;
  std::vector<std::uint32_t> tops(ours_);
  if (!RootChildrenOf(pointer_, root_, tops)) return false;
  std::vector<far_rest::Stacked> stack;
  if (!StackAbove(pointer_, root_, tops, ours, stack)) return false;
  return far_rest::MayRest(pointer.x(), pointer.y(), ours, stack, kMargin);
}

void PointerTracker::watchEntries(bool on) {
  const std::uint32_t none = 0;
  const std::uint32_t entry = XCB_EVENT_MASK_ENTER_WINDOW;
  for (const std::uint32_t w : entries_) {
    if (!on || !std::binary_search(ours_.begin(), ours_.end(), w)) {
      xcb_change_window_attributes(pointer_, w, XCB_CW_EVENT_MASK, &none);
    }
  }
  entries_.clear();
  if (on) {
    for (const std::uint32_t w : ours_) {
      xcb_change_window_attributes(pointer_, w, XCB_CW_EVENT_MASK, &entry);
    }
    entries_ = ours_;
  }
  // Any window mapped, moved or raised may come under the pointer or over a window of ours.
  const std::uint32_t root = XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                             (on ? std::uint32_t{XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY} : 0u);
  xcb_change_window_attributes(pointer_, root_, XCB_CW_EVENT_MASK, &root);
  away_ = on;
  selectRaw();
  xcb_flush(pointer_);
}

void PointerTracker::readRecorded(const void* data) {
  const auto* reply = static_cast<const xcb_record_enable_context_reply_t*>(data);
  const std::uint8_t* bytes = xcb_record_enable_context_data(reply);
  const int size = xcb_record_enable_context_data_length(reply);
  // The requests as the client sent them, one after another, in its byte order.
  const bool big = (std::endian::native == std::endian::big) != (reply->client_swapped != 0);
  for (int at = 0; at + 4 <= size;) {
    const std::uint8_t major = bytes[at];
    const std::uint8_t minor = bytes[at + 1];
    const unsigned int units =
        big ? (bytes[at + 2] << 8 | bytes[at + 3]) : (bytes[at + 3] << 8 | bytes[at + 2]);
    if (major == XCB_GRAB_POINTER) grabbed_ = true;
    if (major == XCB_UNGRAB_POINTER) grabbed_ = false;
    if (major == inputOpcode_ && minor == XCB_INPUT_XI_GRAB_DEVICE) grabbed_ = true;
    if (major == inputOpcode_ && minor == XCB_INPUT_XI_UNGRAB_DEVICE) grabbed_ = false;
    if (units == 0) break;  // a big request's length: nothing recorded here is one
    at += static_cast<int>(units) * 4;
  }
}

}  // namespace somorea::platform::qt
