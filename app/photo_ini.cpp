#include "app/photo_ini.h"

#include <vector>

#include "app/numbers.h"

namespace somorea::photo_ini {

std::string WriteRecord(const RecordOut& record) {
  std::string line;
  line += std::to_string(record.showFlag);
  line += ",\"";
  line += record.photoPath;
  line += "\",";
  line += FormatSingle(record.top);
  line += ',';
  line += FormatSingle(record.left);
  line += ',';
  line += std::to_string(record.photoWidth);
  line += ',';
  line += std::to_string(record.photoHeight);
  line += "\r\n";
  return line;
}

std::string WriteFile(const std::array<RecordOut, kRecordCount>& records) {
  std::string bytes;
  for (const RecordOut& record : records) bytes += WriteRecord(record);
  return bytes;
}

namespace {

// Splits a record into its fields. A field that begins with a double quote (after blanks) runs
// to the next double quote; only blanks may stand between that quote and the next comma.
std::optional<std::vector<std::string_view>> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      fields.push_back(line.substr(i, close + 1 - i));
      i = close + 1;
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i < line.size() && line[i] != ',') return std::nullopt;
    } else {
      const std::size_t comma = line.find(',', i);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      fields.push_back(line.substr(i, end - i));
      i = end;
    }
    if (i >= line.size()) break;
    ++i;  // the comma
    if (fields.size() > static_cast<std::size_t>(6)) return std::nullopt;
  }
  return fields;
}

bool IsQuoted(std::string_view field) {
  return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

}  // namespace

std::optional<RecordIn> ReadRecord(std::string_view line) {
  const auto fields = SplitFields(line);
  if (!fields || fields->size() != 6) return std::nullopt;
  const auto& f = *fields;
  RecordIn record;

  const auto showFlag = ParseNumberField(f[0]);
  if (!showFlag) return std::nullopt;
  const auto showFlagByte = ToByte(*showFlag);
  if (!showFlagByte) return std::nullopt;
  record.showFlag = *showFlagByte;

  // A path is normally quoted; an unquoted one is taken as it stands, without its blanks.
  if (IsQuoted(f[1])) {
    record.photoPath = std::string(f[1].substr(1, f[1].size() - 2));
  } else {
    std::string_view bare = f[1];
    while (!bare.empty() && (bare.back() == ' ' || bare.back() == '\t')) bare.remove_suffix(1);
    if (bare.find('"') != std::string_view::npos) return std::nullopt;
    record.photoPath = std::string(bare);
  }
  // No file name holds a NUL: the system would open the part before it, another file, while
  // the record went back whole. The record is not read, and so it is kept as it stands.
  if (record.photoPath.find('\0') != std::string::npos) return std::nullopt;

  const auto top = ParseNumberField(f[2]);
  const auto left = ParseNumberField(f[3]);
  const auto width = ParseNumberField(f[4]);
  const auto height = ParseNumberField(f[5]);
  if (!top || !left || !width || !height) return std::nullopt;
  const auto top32 = ToInteger32(*top);
  const auto left32 = ToInteger32(*left);
  const auto width16 = ToInteger16(*width);
  const auto height16 = ToInteger16(*height);
  if (!top32 || !left32 || !width16 || !height16) return std::nullopt;
  record.top = *top32;
  record.left = *left32;
  record.photoWidth = *width16;
  record.photoHeight = *height16;
  return record;
}

bool PathFits(std::string_view path) {
  return path.find_first_of(std::string_view("\"\r\n\0", 4)) == std::string_view::npos;
}

namespace {

// A line whose path field opens a quote that the line does not close.
bool PathLeftOpen(std::string_view line) {
  std::size_t i = line.find(',');
  if (i == std::string_view::npos) return false;
  ++i;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i < line.size() && line[i] == '"' && line.find('"', i + 1) == std::string_view::npos;
}

struct Line {
  std::size_t start;
  std::size_t end;  // before the CR LF or LF
};

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end > start && bytes[end - 1] == '\r') --end;
    lines.push_back({start, end});
    start = next;
  }
  return lines;
}

}  // namespace

std::array<StoredRecord, kRecordCount> ReadStoredFile(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  const std::vector<Line> lines = SplitLines(bytes);
  const auto text = [bytes](const Line& first, const Line& last) {
    return bytes.substr(first.start, last.end - first.start);
  };
  std::array<StoredRecord, kRecordCount> records;
  std::size_t i = 0;
  for (StoredRecord& slot : records) {
    if (i >= lines.size()) break;
    std::string_view record = text(lines[i], lines[i]);
    std::optional<RecordIn> read = ReadRecord(record);
    if (!read && PathLeftOpen(record)) {
      // The path runs on to the next line that holds a double quote.
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        const std::string_view line = text(lines[j], lines[j]);
        if (ReadRecord(line)) break;
        if (line.find('"') == std::string_view::npos) continue;
        const std::string_view joined = text(lines[i], lines[j]);
        if (auto whole = ReadRecord(joined)) {
          record = joined;
          read = std::move(whole);
          i = j;
        }
        break;
      }
    }
    slot.text = std::string(record);
    slot.record = std::move(read);
    ++i;
  }
  return records;
}

std::array<std::optional<RecordIn>, kRecordCount> ReadFile(std::string_view bytes) {
  std::array<std::optional<RecordIn>, kRecordCount> records;
  const auto stored = ReadStoredFile(bytes);
  for (std::size_t n = 0; n < records.size(); ++n) records[n] = stored[n].record;
  return records;
}

}  // namespace somorea::photo_ini
