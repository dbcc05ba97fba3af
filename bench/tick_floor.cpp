// The idle cost of hover ticks in a bare Qt program on the same X connection setup as ours:
// N timers of 50 ms, each tick asking the pointer in one of several ways. It tells which part of
// the idle CPU is the toolkit's timer wake-up and which the pointer query, and what a changed
// query would cost, without touching the program.
//   tick_floor TIMERS SECONDS MODE [precise]
//   MODE: none | qcursor | own | shared | shared-own
//     qcursor    QCursor::pos() on every tick (what the program does)
//     own        xcb_query_pointer on a connection of our own, read by the asking thread
//     shared     QCursor::pos() once per event-loop wake, shared by the ticks that run together
//     shared-own both
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
         u.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int timers = std::atoi(argv[1]);
  const double seconds = std::atof(argv[2]);
  const std::string mode = argv[3];
  const bool precise = argc > 4 && std::string(argv[4]) == "precise";
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);

  xcb_connection_t* own = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(own)).data->root;
  long queries = 0, ticks = 0, wakes = 0;
  bool fresh = false;
  QPoint cached;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   [&] {
                     fresh = false;
                     ++wakes;
                   });
  auto query = [&]() -> QPoint {
    const bool viaOwn = mode == "own" || mode == "shared-own";
    const bool shared = mode == "shared" || mode == "shared-own";
    if (shared && fresh) return cached;
    ++queries;
    if (viaOwn) {
      auto* r = xcb_query_pointer_reply(own, xcb_query_pointer(own, root), nullptr);
      cached = r ? QPoint(r->root_x, r->root_y) : QPoint();
      std::free(r);
    } else {
      cached = QCursor::pos();
    }
    fresh = true;
    return cached;
  };

  std::vector<std::unique_ptr<QTimer>> list;
  for (int i = 0; i < timers; ++i) {
    auto t = std::make_unique<QTimer>();
    t->setInterval(50);
    if (precise) t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t.get(), &QTimer::timeout, [&] {
      ++ticks;
      if (mode != "none") query();
    });
    // Started at different moments, as the frames are pinned one after another.
    QTimer::singleShot(7 * i + 3, t.get(), [p = t.get()] { p->start(); });
    list.push_back(std::move(t));
  }
  double cpu0 = 0;
  QElapsedTimer wall;
  long ticks0 = 0, queries0 = 0, wakes0 = 0;
  QTimer::singleShot(1000, [&] {  // from one second on: every timer runs
    cpu0 = CpuSeconds();
    wall.start();
    ticks0 = ticks, queries0 = queries, wakes0 = wakes;
  });
  QTimer::singleShot(static_cast<int>(1000 + seconds * 1000), [&] {
    const double s = wall.elapsed() / 1000.0;
    std::printf("cpu_percent=%.3f\nticks_per_s=%.1f\nqueries_per_s=%.1f\nwakes_per_s=%.1f\n",
                100 * (CpuSeconds() - cpu0) / s, (ticks - ticks0) / s, (queries - queries0) / s,
                (wakes - wakes0) / s);
    app.quit();
  });
  const int rc = app.exec();
  xcb_disconnect(own);
  return rc;
}
