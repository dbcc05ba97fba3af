// Qt's own texts in its dialogs, in Japanese.
#pragma once

namespace somorea::platform::qt {

// The program speaks Japanese whatever the locale, so Qt's own texts in its dialogs (Open,
// Cancel, file types) follow. Loaded on the first dialog: start-up does not need them.
void UseJapaneseQtTexts();

}  // namespace somorea::platform::qt
