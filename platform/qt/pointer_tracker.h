// The pointer's position for the hover ticks, without an X round trip while the pointer is
// still. A connection of its own hears from the X server whenever the pointer may have moved:
// device motion (XInput2 raw motion, selected on the root), any client's warp or pointer grab
// (RECORD: warps make no raw motion) and a change of the screen's size. Until one of those comes,
// the last answer is still the pointer's position; after one, the next call asks the server.
// Without those extensions, or off X11, every wake of the event loop asks once and the calls
// of that wake share the answer.
#pragma once

#include <QMetaObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>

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

  // Whether every move of the pointer is heard of (onMayHaveMoved runs for it), so that until
  // it runs, position() stays what it was. Not before the first call of position().
  bool hearsMoves() const { return mode_ == Mode::kTracking && !following_; }
  // Runs, from the event loop or inside position(), when the pointer may have moved since the
  // last answer, and when the tracker stops hearing of moves.
  std::function<void()> onMayHaveMoved;

 private:
  enum class Mode { kUnopened, kTracking, kPollingX, kPollingQt };

  void open();
  bool openTracking();
  void closeConnections(bool now);
  void fallBack(Mode mode);
  void readPending();
  void readPointerConnection();
  void readRecorder();
  void handle(const void* event);  // an xcb_generic_event_t
  void selectMotion(bool on);
  bool askServer();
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
  // for every answer). Not heard of then: the caller polls until the pointer stops.
  bool following_ = false;
  bool answered_ = false;
  QPoint last_;
};

}  // namespace somorea::platform::qt
