#include "platform/x11/pointer_tracker.h"

#include <poll.h>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstring>
#include <utility>

#include "platform/posix/fallback_log.h"
#include "platform/x11/xcb_helpers.h"

namespace somorea::platform::qt {

namespace {

using x11::Reply;

// The kinds of RECORD's data replies (the protocol's numbers; xcb names none).
constexpr std::uint8_t kFromClient = 1;
constexpr std::uint8_t kStartOfData = 4;

// a comes at or after b, in a connection's (wrapping) request numbering.
bool AtOrAfter(unsigned int a, unsigned int b) { return static_cast<int>(a - b) >= 0; }

}  // namespace

PointerTracker::PointerTracker() = default;

PointerTracker::~PointerTracker() {
  QObject::disconnect(wakeEnds_);
  closeConnections(true);
}

QPoint PointerTracker::position() {
  if (mode_ == Mode::kUnopened) open();
  if (mode_ == Mode::kTracking) {
    // The ticks of one wake are microseconds apart: one look at the sockets serves them all.
    if (!doneThisWake_) {
      doneThisWake_ = static_cast<bool>(wakeEnds_);
      readPending();
    }
    if (mode_ == Mode::kTracking && (!moved_ || askedThisWake_ || askServer())) return last_;
  }
  return askOncePerWake();
}

void PointerTracker::invalidate() {
  moved_ = true;
  doneThisWake_ = false;
}

void PointerTracker::open() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    wakeEnds_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 [this] { doneThisWake_ = askedThisWake_ = false; });
  }
  if (openTracking()) {
    mode_ = Mode::kTracking;
    return;
  }
  fallBack(pointer_ ? Mode::kPollingX : Mode::kPollingQt);
}

bool PointerTracker::openTracking() {
  if (!openRawPointer() || !openRecorder()) return false;
  listen();
  return true;
}

bool PointerTracker::openRawPointer() {
  // Qt's platform decides where the windows are; only on X11 is the pointer ours to ask.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  pointer_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(pointer_)) {
    closeConnections(true);
    return false;
  }
  root_ = x11::Root(pointer_);
  xcb_prefetch_extension_data(pointer_, &xcb_input_id);
  if (!x11::ExtensionPresent(pointer_, &xcb_input_id)) return false;
  inputOpcode_ = xcb_get_extension_data(pointer_, &xcb_input_id)->major_opcode;
  // From version 2.1 on, raw events come also while another client grabs the pointer (a menu,
  // the window manager moving a window).
  const Reply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
      pointer_, xcb_input_xi_query_version(pointer_, 2, 2), nullptr));
  return version && (version->major_version > 2 ||
                     (version->major_version == 2 && version->minor_version >= 1));
}

bool PointerTracker::openRecorder() {
  // Warps (xdotool, window managers) and the confinement of a pointer grab move the pointer
  // without raw motion; RECORD reports those requests from every client. Its data connection
  // carries nothing else.
  recorder_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(recorder_) || !x11::ExtensionPresent(recorder_, &xcb_record_id)) {
    return false;
  }
  const Reply<xcb_record_query_version_reply_t> recordVersion(xcb_record_query_version_reply(
      recorder_, xcb_record_query_version(recorder_, 1, 13), nullptr));
  if (!recordVersion) return false;
  xcb_record_range_t ranges[4];
  std::memset(ranges, 0, sizeof ranges);
  ranges[0].core_requests = {XCB_WARP_POINTER, XCB_WARP_POINTER};
  // Grabs and their ends: while one is held, entries go to the grabbing client alone.
  static_assert(XCB_UNGRAB_POINTER == XCB_GRAB_POINTER + 1);
  ranges[1].core_requests = {XCB_GRAB_POINTER, XCB_UNGRAB_POINTER};
  ranges[2].ext_requests.major = {inputOpcode_, inputOpcode_};
  ranges[2].ext_requests.minor = {XCB_INPUT_XI_WARP_POINTER, XCB_INPUT_XI_WARP_POINTER};
  static_assert(XCB_INPUT_XI_UNGRAB_DEVICE == XCB_INPUT_XI_GRAB_DEVICE + 1);
  ranges[3].ext_requests.major = {inputOpcode_, inputOpcode_};
  ranges[3].ext_requests.minor = {XCB_INPUT_XI_GRAB_DEVICE, XCB_INPUT_XI_UNGRAB_DEVICE};
  const xcb_record_client_spec_t everyone = XCB_RECORD_CS_ALL_CLIENTS;
  const xcb_record_context_t context = xcb_generate_id(recorder_);
  if (Reply<xcb_generic_error_t> error{xcb_request_check(
          recorder_,
          xcb_record_create_context_checked(recorder_, context, 0, 1, 4, &everyone, ranges))}) {
    return false;
  }
  const xcb_record_enable_context_cookie_t enable = xcb_record_enable_context(recorder_, context);
  recordSequence_ = enable.sequence;
  // The first answer says that recording has begun: warps from here on are heard.
  xcb_generic_error_t* error = nullptr;
  const Reply<xcb_record_enable_context_reply_t> started(
      xcb_record_enable_context_reply(recorder_, enable, &error));
  const Reply<xcb_generic_error_t> ownedError(error);
  return started && started->category == kStartOfData;
}

void PointerTracker::listen() {
  // A new screen size can move the pointer too.
  const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(pointer_, root_, XCB_CW_EVENT_MASK, &structure);
  xcb_flush(pointer_);

  pointerNotifier_ =
      std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(pointer_), QSocketNotifier::Read);
  QObject::connect(pointerNotifier_.get(), &QSocketNotifier::activated,
                   [this] { readPointerConnection(); });
  recorderNotifier_ =
      std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(recorder_), QSocketNotifier::Read);
  QObject::connect(recorderNotifier_.get(), &QSocketNotifier::activated,
                   [this] { readRecorder(); });
  moved_ = true;
}

namespace {

// Also from inside the notifier's own signal: it goes once that is over.
void Drop(std::unique_ptr<QSocketNotifier>& notifier, bool now) {
  if (!notifier) return;
  notifier->setEnabled(false);
  if (now) {
    notifier.reset();
  } else {
    notifier.release()->deleteLater();
  }
}

}  // namespace

void PointerTracker::closeConnections(bool now) {
  Drop(pointerNotifier_, now);
  Drop(recorderNotifier_, now);
  if (recorder_) xcb_disconnect(recorder_);
  recorder_ = nullptr;
  if (pointer_) xcb_disconnect(pointer_);
  pointer_ = nullptr;
}

void PointerTracker::fallBack(Mode mode) {
  if (mode == Mode::kPollingQt || !pointer_) {
    closeConnections(false);
    mode = Mode::kPollingQt;
    LogFallbackOnce(QStringLiteral("pointer: not tracked; asked of Qt once a wake"));
  } else {
    LogFallbackOnce(QStringLiteral(
        "pointer: not tracked (XInput 2.1 raw motion or RECORD missing or ended); asked of the X "
        "server once a wake"));
    // The private connection stays to ask on: a query there costs a fifth of Qt's, whose
    // reply is handed over from Qt's reader thread.
    Drop(pointerNotifier_, false);
    Drop(recorderNotifier_, false);
    if (recorder_) xcb_disconnect(recorder_);
    recorder_ = nullptr;
    if (motionSelected_) selectMotion(false);
    if (away_) watchEntries(false);
  }
  away_ = false;
  mode_ = mode;
  doneThisWake_ = askedThisWake_ = false;
  following_ = false;
  // From now on no move is heard of: whoever rested on that must ask again.
  if (onMayHaveMoved) onMayHaveMoved();
}

void PointerTracker::mayHaveMoved() {
  moved_ = true;
  // Heard during a wake: the ticks still to come in it ask again rather than share an answer
  // from before.
  askedThisWake_ = false;
  if (onMayHaveMoved) onMayHaveMoved();
}

void PointerTracker::heedEveryMove(bool on) {
  heedEveryMove_ = on;
  if (on && away_) {
    // A frame's vanishing is answered on every move, which the entries alone do not tell.
    watchEntries(false);
    moved_ = true;
  }
  if (on && mode_ == Mode::kTracking && !motionSelected_) {
    selectMotion(true);
    xcb_flush(pointer_);
  }
}

void PointerTracker::readPending() {
  // One look at both sockets, without blocking: anything the server sent before this moment
  // is taken into account. (The notifiers alone could run after this call in the same wake.)
  pollfd fds[2] = {{xcb_get_file_descriptor(pointer_), POLLIN, 0},
                   {xcb_get_file_descriptor(recorder_), POLLIN, 0}};
  if (::poll(fds, 2, 0) <= 0) return;
  if (fds[0].revents) readPointerConnection();
  if (fds[1].revents && mode_ == Mode::kTracking) readRecorder();
}

void PointerTracker::readPointerConnection() {
  while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(pointer_)}) {
    handle(event.get());
  }
  if (xcb_connection_has_error(pointer_)) fallBack(Mode::kPollingQt);
}

void PointerTracker::readRecorder() {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  while (xcb_poll_for_reply(recorder_, recordSequence_, &reply, &error)) {
    const Reply<xcb_generic_error_t> ownedError(std::exchange(error, nullptr));
    const Reply<xcb_record_enable_context_reply_t> data(
        static_cast<xcb_record_enable_context_reply_t*>(std::exchange(reply, nullptr)));
    if (!data) {  // recording ended: the warps would go unheard
      fallBack(Mode::kPollingX);
      return;
    }
    if (data->category == kFromClient) {
      readRecorded(data.get());
      mayHaveMoved();
    }
  }
  if (xcb_connection_has_error(recorder_)) fallBack(Mode::kPollingX);
}

void PointerTracker::handle(const void* data) {
  const auto* event = static_cast<const xcb_generic_event_t*>(data);
  const std::uint8_t type = event->response_type & 0x7f;
  if (type == XCB_GE_GENERIC) {
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != inputOpcode_) return;
    // A button pressed while the pointer is away may start a grab: asked again at once.
    if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
      if (away_) mayHaveMoved();
      return;
    }
    if (generic->event_type != XCB_INPUT_RAW_MOTION) return;
    // Motion the server handled before the last query is in that query's answer already.
    if (!AtOrAfter(event->full_sequence, lastQuery_)) return;
    if (motionSelected_) selectMotion(false);
    mayHaveMoved();
    return;
  }
  // A new screen size; while away, the pointer's entry into a window of ours, and any change
  // of the windows on the root that may bring one under the pointer or cover one.
  switch (type) {
    case XCB_CONFIGURE_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
      mayHaveMoved();
      break;
    default:
      break;
  }
}

void PointerTracker::selectMotion(bool on) {
  motionSelected_ = on;
  selectRaw();
  if (!on) xcb_flush(pointer_);  // on: goes out with the query that follows
}

void PointerTracker::selectRaw() {
  std::uint32_t bits = 0;
  if (motionSelected_) bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
  if (away_) bits |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, bits};
  xcb_input_xi_select_events(pointer_, root_, 1, &mask.head);
}

void PointerTracker::readQueued() {
  // Waiting for a reply may have read events too; the socket no longer shows them.
  while (const Reply<xcb_generic_event_t> event{xcb_poll_for_queued_event(pointer_)}) {
    handle(event.get());
  }
}

bool PointerTracker::queryPointer(QPoint& previous, bool& answeredBefore) {
  // Motion is selected before the query is sent: a move after the query's answer is heard.
  const bool watch = mode_ == Mode::kTracking && !away_ && (!following_ || heedEveryMove_);
  if (watch && !motionSelected_) selectMotion(true);
  const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(pointer_, root_);
  lastQuery_ = cookie.sequence;
  const Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(pointer_, cookie, nullptr));
  if (!reply) {
    fallBack(Mode::kPollingQt);
    return false;
  }
  previous = last_;
  answeredBefore = answered_;
  last_ = QPoint(reply->root_x, reply->root_y);
  constexpr std::uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                     XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                                     XCB_KEY_BUT_MASK_BUTTON_5;
  buttonsDown_ = (reply->mask & kButtons) != 0;
  answered_ = true;
  moved_ = false;
  askedThisWake_ = static_cast<bool>(wakeEnds_);
  readQueued();
  return true;
}

bool PointerTracker::askServer() {
  QPoint previous;
  bool answeredBefore = false;
  if (!queryPointer(previous, answeredBefore)) return false;
  if (mode_ != Mode::kTracking) return true;
  // Away from all our windows: nothing to hear until the pointer enters one. A button down may
  // be a grab the server would tell only its client of; a vanished frame wants every move.
  const bool away = !heedEveryMove_ && !grabbed_ && !buttonsDown_ && awayFromOurs(last_);
  readQueued();  // what came while the windows were looked at
  if (mode_ != Mode::kTracking) return true;
  if (away) {
    following_ = false;
    if (motionSelected_) selectMotion(false);
    moved_ = true;  // nothing tells of moves away: whoever calls next asks
    if (!away_ || entries_ != ours_) {
      // Entries heard from here on; asked once more, so that none before is lost.
      watchEntries(true);
      return askServer();
    }
    return true;
  }
  if (away_) {
    watchEntries(false);
    // Not heard of while away: followed from here, as after a move. The ticks that rested on
    // hearing of the entry must now see where the pointer is.
    following_ = true;
    mayHaveMoved();
    return true;
  }
  if (following_) {
    if (last_ != previous) {
      moved_ = true;  // still moving: asked again next time
      return true;
    }
    // It stopped: heard of from here on, asked once more so that no move in between is lost.
    following_ = false;
    return askServer();
  }
  if (answeredBefore && last_ != previous) {
    following_ = true;
    moved_ = true;
    if (motionSelected_ && !heedEveryMove_) selectMotion(false);
  }
  return true;
}

QPoint PointerTracker::askOncePerWake() {
  if (doneThisWake_) return last_;
  if (mode_ == Mode::kPollingX) {
    if (!askServer()) return askOncePerWake();
  } else {
    last_ = QCursor::pos();
  }
  // Outside an event loop nothing ends the wake: every call asks.
  doneThisWake_ = static_cast<bool>(wakeEnds_);
  return last_;
}

}  // namespace somorea::platform::qt
