// The one table of who enables and disables the tray menu's m1, m3 and m4 and the hang button
// Command2. Every handler that changes one of them goes through ApplyEnabledStates.
#pragma once

#include <optional>

namespace somorea {

enum class EnabledEvent {
  kDesign,              // before Form_Load runs
  kActivate,            // Form_Activate
  kHang,                // Command2_Click
  kRemove,              // Command3_Click
  kRefreshWithPath,     // RefreshPreview, the slot has a picture that loaded
  kRefreshWithoutPath,  // RefreshPreview, the slot has none (or it no longer loads)
  kFramePinned,         // a right press on a frame
  kReleaseTopmost,      // the m3 command
};

// on / off / unchanged (nothing) for each item, applied in the order m1, m3, m4, Command2.
struct EnabledChange {
  std::optional<bool> m1;
  std::optional<bool> m3;
  std::optional<bool> m4;
  std::optional<bool> command2;
};

constexpr EnabledChange EnabledStateTable(EnabledEvent event) {
  constexpr bool on = true;
  constexpr bool off = false;
  switch (event) {
    case EnabledEvent::kDesign:
      return {on, on, on, off};
    case EnabledEvent::kActivate:
      return {off, off, off, std::nullopt};
    case EnabledEvent::kHang:
      return {on, on, on, std::nullopt};
    case EnabledEvent::kRemove:
      return {on, std::nullopt, std::nullopt, std::nullopt};
    case EnabledEvent::kRefreshWithPath:
      return {std::nullopt, std::nullopt, std::nullopt, on};
    case EnabledEvent::kRefreshWithoutPath:
      return {std::nullopt, std::nullopt, std::nullopt, off};
    case EnabledEvent::kFramePinned:
      return {std::nullopt, on, std::nullopt, std::nullopt};
    case EnabledEvent::kReleaseTopmost:
      return {std::nullopt, off, std::nullopt, std::nullopt};
  }
  return {};
}

}  // namespace somorea
