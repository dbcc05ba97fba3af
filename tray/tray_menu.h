// The tray icon's mouse messages and the commands of the operations and help menus.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/version.h"
#include "platform/ui_text.h"

namespace somorea {
class App;
}

namespace somorea::tray {

inline constexpr platform::UiText kVersionTitle = platform::Ui("tray", "バージョン情報");
// %1: the version. The version box shows the copyright line under it.
inline constexpr platform::UiText kVersionText = platform::Ui("tray", "ソモレア バージョン %1");
inline constexpr const char* kHelpFile = "help.txt";
inline constexpr platform::UiText kHelpTitle = platform::Ui("tray", "使い方");
inline constexpr platform::UiText kHelpMissingText =
    platform::Ui("tray", "使い方の説明（help.txt）が見つかりません。");
// More than any help text; a larger file is shown cut short.
inline constexpr std::size_t kHelpMaxBytes = 1 << 20;

// The tray message a mouse move of Form1 carries, or 0 for the pointer's own move over the
// window. The shell sends X = message × twips per pixel and Y = 0; the number is X divided by
// the screen's exact twips per pixel, to the nearest whole number, so it is right at every dpi
// (7.5 twips per pixel at 192 dpi, 8.57… at 168). A move with any other Y is the pointer on a
// row of the client area below its top one, which never opens the menu, whatever its column.
int TrayMessageNumber(float X, float Y, float twipsPerPixelX);
// A left or right press on the icon opens the operations menu; nothing else does.
bool OpensMenu(int message);

// What a press that opens the operations menu does first: Timer1 of Form2 … Form6 stops, and a
// frame hidden under the pointer at that moment comes back.
void StopHoverTimers(App& app);
// Form1's mouse move: the tray decoder.
void Form_MouseMove(App& app, std::int16_t Button, std::int16_t Shift, float X, float Y);

void m1_Click(App& app);
void m4_Click(App& app);
void m3_Click(App& app);
void mend_Click(App& app);
void m2_1_Click(App& app);
void m2_2_Click(App& app);

}  // namespace somorea::tray
