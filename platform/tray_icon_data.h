// The shell's notification-icon record in its first, 88-byte form (ANSI text), laid out without
// gaps. The program fills it once and hands the same record back to remove the icon.
#pragma once

#include <cstddef>
#include <cstdint>

namespace somorea::platform {

struct TrayIconData {
  std::uint32_t cbSize = 0;
  std::uint32_t hWnd = 0;  // the window that receives the icon's mouse messages
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint32_t hIcon = 0;
  char szTip[64] = {};  // the tooltip, UTF-8 and NUL-terminated; a backend converts it
};

static_assert(sizeof(TrayIconData) == 88);
static_assert(offsetof(TrayIconData, cbSize) == 0);
static_assert(offsetof(TrayIconData, hWnd) == 4);
static_assert(offsetof(TrayIconData, uID) == 8);
static_assert(offsetof(TrayIconData, uFlags) == 12);
static_assert(offsetof(TrayIconData, uCallbackMessage) == 16);
static_assert(offsetof(TrayIconData, hIcon) == 20);
static_assert(offsetof(TrayIconData, szTip) == 24);

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_DELETE = 2;
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;

// Mouse-message numbers that a tray icon reports through its callback message.
inline constexpr int WM_LBUTTONDOWN = 513;
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONDOWN = 516;
inline constexpr int WM_RBUTTONUP = 517;
inline constexpr int WM_RBUTTONDBLCLK = 518;
inline constexpr int WM_MBUTTONDOWN = 519;
inline constexpr int WM_MBUTTONUP = 520;
inline constexpr int WM_MBUTTONDBLCLK = 521;

}  // namespace somorea::platform
