// photo.ini: five records of six comma-separated fields, one line each, ended by CR LF.
//   ShowFlag,"PhotoPath",Top,Left,PhotoWidth,PhotoHeight
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace somorea::photo_ini {

inline constexpr int kRecordCount = 5;
inline constexpr const char* kFileName = "photo.ini";

// One record as it is written: the slot's values and its frame's position at that moment.
struct RecordOut {
  std::uint8_t showFlag = 0;
  std::string photoPath;
  float top = 0;
  float left = 0;
  std::int16_t photoWidth = 0;
  std::int16_t photoHeight = 0;
};

// One record as it is read back. Positions are whole twips; they may lie beyond the 16-bit range
// (a frame far right on a wide desktop) and are kept as they were.
struct RecordIn {
  std::uint8_t showFlag = 0;
  std::string photoPath;
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int16_t photoWidth = 0;
  std::int16_t photoHeight = 0;
};

std::string WriteRecord(const RecordOut& record);
std::string WriteFile(const std::array<RecordOut, kRecordCount>& records);

// Whether a path can stand between a record's quotes and come back as it is: no double quote,
// line break or NUL.
bool PathFits(std::string_view path);

// One line without its line end; nothing when the line is not a whole, sound record.
std::optional<RecordIn> ReadRecord(std::string_view line);

// A slot's record as it stands in the file (without its line end) and what it reads as.
struct StoredRecord {
  std::string text;
  std::optional<RecordIn> record;
};

// The records of slots 1 to 5 in order. A UTF-8 byte-order mark at the start is skipped. A
// record is one line, or several when its path was written with line breaks in it: then the
// lines are one record only if together they read as one and none of them is a record itself,
// so that a damaged record never takes the place of the next.
std::array<StoredRecord, kRecordCount> ReadStoredFile(std::string_view bytes);

// The same, only what the records read as; a slot whose line is missing or damaged has nothing.
std::array<std::optional<RecordIn>, kRecordCount> ReadFile(std::string_view bytes);

}  // namespace somorea::photo_ini
