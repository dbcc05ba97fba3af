// The Windows program's two ways to a shown picture, timed in one process under Wine (or on
// Windows): the whole file through GDI+ and then reduced, as before, against the imaging
// component's decode at the kept size. For the settings window's preview and for a frame.
//
//   somorea-bench-decode FILE [REPETITIONS]
//
// Prints one line per way and box: median and fastest milliseconds, and the kept size.
// The layer's headers first: they name NIM_ADD and others that <windows.h> makes macros.
#include "platform/win32/win32_picture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/text.h"

using somorea::platform::PixelSize;
using somorea::platform::win32::PictureDecoder;

namespace {

double Now() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::string path = somorea::platform::win32::Utf8(argv[1]);
  const int repetitions = argc > 2 ? std::max(1, _wtoi(argv[2])) : 10;
  int code = 0;
  {
    PictureDecoder decoder;
    struct Box {
      const char* name;
      PixelSize size;
    };
    // The preview box of the settings window at 96 dpi, and a frame of the benchmark's desktop.
    const Box boxes[] = {{"preview 155x155", {155, 155}}, {"frame 1024x768", {1024, 768}}};
    const struct {
      const char* name;
      PictureDecoder::Path way;
    } ways[] = {{"GDI+ whole, then reduced", PictureDecoder::Path::kWhole},
                {"imaging component at the kept size", PictureDecoder::Path::kScaled}};
    for (const Box& box : boxes) {
      for (const auto& way : ways) {
        std::vector<double> ms;
        PixelSize kept;
        for (int i = 0; i < repetitions; ++i) {
          const double start = Now();
          try {
            const auto picture = decoder.load(path, box.size, 1, RGB(255, 255, 255), way.way);
            kept = picture->keptSize();
          } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", way.name, error.what());
            code = 1;
            break;
          }
          ms.push_back(Now() - start);
        }
        if (ms.empty()) continue;
        std::sort(ms.begin(), ms.end());
        std::printf("%-16s %-36s median %8.2f ms  fastest %8.2f ms  kept %dx%d  n=%zu\n", box.name,
                    way.name, ms[ms.size() / 2], ms.front(), kept.width, kept.height, ms.size());
      }
    }
  }
  CoUninitialize();
  return code;
}
