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

  // Where each is on the root, asked all at once.
  std::vector<xcb_get_geometry_cookie_t> sizes;
  std::vector<xcb_translate_coordinates_cookie_t> places;
  for (const std::uint32_t w : ours_) {
    sizes.push_back(xcb_get_geometry(pointer_, w));
    places.push_back(xcb_translate_coordinates(pointer_, w, root_, 0, 0));
  }
  std::vector<far_rest::Ours> ours(ours_.size());
  for (std::size_t i = 0; i < ours_.size(); ++i) {
    const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(pointer_, sizes[i], nullptr));
    const Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(pointer_, places[i], nullptr));
    if (!size || !place) return false;
    ours[i].rect = {place->dst_x, place->dst_y, size->width, size->height};
  }

  // The root's child that holds each (the window manager's frame around it, or itself), level
  // by level.
  std::vector<std::uint32_t> tops(ours_);
  std::vector<bool> found(ours_.size(), false);
  for (int depth = 0; depth < 8 && std::find(found.begin(), found.end(), false) != found.end();
       ++depth) {
    std::vector<xcb_query_tree_cookie_t> trees;
    for (const std::uint32_t w : tops) trees.push_back(xcb_query_tree(pointer_, w));
    for (std::size_t i = 0; i < tops.size(); ++i) {
      const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(pointer_, trees[i], nullptr));
      if (found[i]) continue;
      if (!tree) return false;
      if (tree->parent == root_) {
        found[i] = true;
      } else {
        tops[i] = tree->parent;
      }
    }
  }
  if (std::find(found.begin(), found.end(), false) != found.end()) return false;

  const Reply<xcb_query_tree_reply_t> rootTree(
      xcb_query_tree_reply(pointer_, xcb_query_tree(pointer_, root_), nullptr));
  if (!rootTree) return false;
  const xcb_window_t* children = xcb_query_tree_children(rootTree.get());
  const int count = xcb_query_tree_children_length(rootTree.get());
  std::size_t lowest = static_cast<std::size_t>(count);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ours[i].top =
        static_cast<std::size_t>(std::find(children, children + count, tops[i]) - children);
    lowest = std::min(lowest, ours[i].top);
  }
  // Only what is stacked above the lowest of ours can cover one.
  std::vector<far_rest::Stacked> stack(static_cast<std::size_t>(count));
  std::vector<xcb_get_window_attributes_cookie_t> states;
  std::vector<xcb_get_geometry_cookie_t> boxes;
  for (int j = static_cast<int>(lowest) + 1; j < count; ++j) {
    states.push_back(xcb_get_window_attributes(pointer_, children[j]));
    boxes.push_back(xcb_get_geometry(pointer_, children[j]));
  }
  for (std::size_t k = 0; k < states.size(); ++k) {
    const Reply<xcb_get_window_attributes_reply_t> state(
        xcb_get_window_attributes_reply(pointer_, states[k], nullptr));
    const Reply<xcb_get_geometry_reply_t> box(xcb_get_geometry_reply(pointer_, boxes[k], nullptr));
    far_rest::Stacked& s = stack[lowest + 1 + k];
    if (!state || !box) continue;  // gone since
    s.viewable = state->map_state == XCB_MAP_STATE_VIEWABLE;
    const int border = box->border_width;
    s.rect = {box->x, box->y, box->width + 2 * border, box->height + 2 * border};
  }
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
