// The pointer's position for the hover ticks, without an X round trip while the pointer is
// still. A connection of its own hears from the X server whenever the pointer may have moved:
// device motion (XInput2 raw motion, selected on the root), any client's warp or pointer grab
// (RECORD: warps make no raw motion) and a change of the screen's size. Until one of those comes,
// the last answer is still the pointer's position; after one, the next call asks the server.
// While the pointer is away from every window of the program (and no button is down, no grab
// heard of), no move is heard of at all: the server tells when the pointer enters one of our
// windows, and that is the first move that could matter (see far_rest.h).
// Without those extensions, or off X11, every wake of the event loop asks once and the calls
// of that wake share the answer.
#pragma once

#include <QMetaObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace somorea::platform::qt {

class PointerTracker {
 public:
  PointerTracker();
  ~PointerTracker();
  PointerTracker(const PointerTracker&) = delete;
  PointerTracker& operator=(const PointerTracker&) = delete;

  // Where the pointer is now, in screen pixels.
  QPoint position();
  // The next call asks the server again.
  void invalidate();

  // Whether every move of the pointer that a hover tick could answer is heard of
  // (onMayHaveMoved runs for it): every move, so that until it runs position() stays what it
  // was, or, while the pointer is away from all our windows, its entry into one of them. Not
  // before the first call of position().
  bool hearsMoves() const { return mode_ == Mode::kTracking && (!following_ || away_); }
  // Runs, from the event loop or inside position(), when the pointer may have moved since the
  // last answer, and when the tracker stops hearing of moves.
  std::function<void()> onMayHaveMoved;
  // On: a move is heard of also while the pointer is followed (the first move after each
  // answer), for a caller that answers a move sooner than it polls.
  void heedEveryMove(bool on);

 private:
  enum class Mode { kUnopened, kTracking, kPollingX, kPollingQt };

  void open();
  bool openTracking();
  // A connection of its own for the pointer, with raw events of XInput 2.1 or later.
  bool openRawPointer();
  // The RECORD connection that hears of warps and grabs.
  bool openRecorder();
  // Both connections are read from the event loop from now on.
  void listen();
  void closeConnections(bool now);
  void fallBack(Mode mode);
  void readPending();
  void readPointerConnection();
  void readRecorder();
  void readQueued();
  void handle(const void* event);  // an xcb_generic_event_t
  void selectMotion(bool on);
  void selectRaw();
  // Away from every window of ours with each entry heard (X queries; see far_rest.h).
  bool awayFromOurs(QPoint pointer);
  // On: every window of ours tells of the pointer's entry, the root of any window's change
  // and raw button presses are heard; off: as before.
  void watchEntries(bool on);
  void readRecorded(const void* reply);  // an xcb_record_enable_context_reply_t
  bool askServer();
  // Asks the server where the pointer is and takes its answer (what was known before in
  // `previous` and `answeredBefore`); false when it did not answer (the tracker then polls).
  bool queryPointer(QPoint& previous, bool& answeredBefore);
  void mayHaveMoved();
  QPoint askOncePerWake();

  Mode mode_ = Mode::kUnopened;
  xcb_connection_t* pointer_ = nullptr;   // raw motion, the root's size, the queries
  xcb_connection_t* recorder_ = nullptr;  // RECORD's data: every client's warps and grabs
  std::uint32_t root_ = 0;
  std::uint8_t inputOpcode_ = 0;
  unsigned int recordSequence_ = 0;
  std::unique_ptr<QSocketNotifier> pointerNotifier_;
  std::unique_ptr<QSocketNotifier> recorderNotifier_;
  QMetaObject::Connection wakeEnds_;
  // Raw motion is selected only until the first motion after a query: one event says enough,
  // and an idle program is not woken by every movement of the mouse.
  bool motionSelected_ = false;
  bool moved_ = true;
  unsigned int lastQuery_ = 0;  // sequence number of the last QueryPointer
  // The sockets looked at (tracking) or the server asked (polling) in this wake of the loop.
  bool doneThisWake_ = false;
  bool askedThisWake_ = false;
  // The pointer was seen moving: while it goes on moving, every call asks the server, with raw
  // motion not selected, instead of hearing of each move and asking after it (one wake-up less
  // for every answer). Not heard of then, unless every move is heeded: the caller polls until
  // the pointer stops.
  bool following_ = false;
  bool heedEveryMove_ = false;
  bool answered_ = false;
  QPoint last_;
  // The pointer is away from all our windows: no motion selected, their entries are.
  bool away_ = false;
  std::vector<std::uint32_t> ours_;     // our shown windows, as last looked at
  std::vector<std::uint32_t> entries_;  // those whose entry is selected
  bool buttonsDown_ = false;            // in the last answer
  // A client asked for a pointer grab and none has let one go since: the server then tells
  // only the grabbing client of entries.
  bool grabbed_ = false;
};

}  // namespace somorea::platform::qt
