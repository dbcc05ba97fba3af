// What one pointer query costs the process, the way the hover tick asks today (QCursor::pos(),
// on Qt's connection, whose replies a reader thread hands over) and on a connection of its own
// that the asking thread reads itself. Process CPU time, all threads.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QCursor>
#include <QGuiApplication>
#include <cstdlib>

namespace {

void BM_QCursorPos(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(QCursor::pos());
}

void BM_OwnConnectionQueryPointer(benchmark::State& state) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  for (auto _ : state) {
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    benchmark::DoNotOptimize(reply);
    std::free(reply);
  }
  xcb_disconnect(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("QCursor::pos", BM_QCursorPos)
      ->Unit(benchmark::kMicrosecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
  benchmark::RegisterBenchmark("own connection xcb_query_pointer", BM_OwnConnectionQueryPointer)
      ->Unit(benchmark::kMicrosecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
