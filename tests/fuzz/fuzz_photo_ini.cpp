// Arbitrary bytes as photo.ini: the reader never crashes, and whatever it reads back is written
// and read again to the same records in the same slots, line breaks in paths included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/photo_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace somorea::photo_ini;
  const auto records = ReadFile(std::string_view(reinterpret_cast<const char*>(data), size));
  std::array<RecordOut, kRecordCount> out;
  for (int i = 0; i < kRecordCount; ++i) {
    if (!records[i]) continue;
    out[i] = {records[i]->showFlag,
              records[i]->photoPath,
              static_cast<float>(records[i]->top),
              static_cast<float>(records[i]->left),
              records[i]->photoWidth,
              records[i]->photoHeight};
  }
  const auto again = ReadFile(WriteFile(out));
  for (int i = 0; i < kRecordCount; ++i) {
    if (!records[i]) continue;
    if (!again[i] || again[i]->showFlag != records[i]->showFlag ||
        again[i]->photoPath != records[i]->photoPath ||
        again[i]->photoWidth != records[i]->photoWidth ||
        again[i]->photoHeight != records[i]->photoHeight) {
      std::abort();
    }
  }
  return 0;
}
