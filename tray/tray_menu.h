// The tray icon's mouse messages and the commands of the operations and help menus.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/version.h"

namespace somorea {
class App;
}

namespace somorea::tray {

inline constexpr const char* kVersionTitle = "バージョン情報";
inline constexpr const char* kVersionText = "ソモレア バージョン " SOMOREA_VERSION;
inline constexpr const char* kHelpFile = "help.txt";
inline constexpr const char* kHelpTitle = "使い方";
inline constexpr const char* kHelpMissingText = "使い方の説明（help.txt）が見つかりません。";
// More than any help text; a larger file is shown cut short.
inline constexpr std::size_t kHelpMaxBytes = 1 << 20;

// The mouse-message number carried in a mouse move's X: X and the twips per pixel rounded to
// whole numbers (halves to even), then divided with the quotient truncated toward zero.
int TrayMessageNumber(float X, float twipsPerPixelX);
// A left or right press on the icon opens the operations menu; nothing else does.
bool OpensMenu(int message);

// What a press that opens the operations menu does first: Timer1 of Form2 … Form6 stops.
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
