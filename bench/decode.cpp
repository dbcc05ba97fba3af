// One plain decode of a picture file by the decoder the program uses (Qt's image reader, the
// same plugin), as the yardstick for the photo choice: everything the program does beyond this
// decode is its own cost.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <string>

namespace {

std::string g_path;

void BM_Decode(benchmark::State& state) {
  const QString path = QString::fromStdString(g_path);
  for (auto _ : state) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
      state.SkipWithError("not a picture");
      break;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}

}  // namespace

// decode FILE [benchmark flags]
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_path = argv[1];
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("decode", BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
  int rest = argc - 1;
  benchmark::Initialize(&rest, argv + 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
