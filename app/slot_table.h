// The module-level slot data: for each slot 1 to 5 its mark for the next start, its picture
// file, and the measured outer size of its picture (picture + 2 pixels each way, in twips).
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace somorea {

inline constexpr int kSlotCount = 5;

inline bool IsSlot(int n) { return n >= 1 && n <= kSlotCount; }

struct SlotTable {
  // Indexed 1 to 5; a use outside that range is a fault of the caller.
  std::uint8_t& ShowFlag(int n) { return showFlag_.at(Index(n)); }
  std::string& PhotoPath(int n) { return photoPath_.at(Index(n)); }
  std::int16_t& PhotoWidth(int n) { return photoWidth_.at(Index(n)); }
  std::int16_t& PhotoHeight(int n) { return photoHeight_.at(Index(n)); }

 private:
  static std::size_t Index(int n) {
    if (!IsSlot(n)) throw std::out_of_range("slot number outside 1 to 5");
    return static_cast<std::size_t>(n - 1);
  }
  std::array<std::uint8_t, kSlotCount> showFlag_{};
  std::array<std::string, kSlotCount> photoPath_{};
  std::array<std::int16_t, kSlotCount> photoWidth_{};
  std::array<std::int16_t, kSlotCount> photoHeight_{};
};

}  // namespace somorea
