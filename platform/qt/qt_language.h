// The user's language: the program's texts and Qt's own texts in its dialogs.
#pragma once

#include <QString>
#include <string>

namespace somorea::platform::qt {

// Whether the user's first interface language is Japanese (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG, as Qt reads them).
bool JapaneseSession();

// The program's texts are written in Japanese; any other session gets their English
// translation, installed here before the first window is made.
void UseUserLanguage();

// Qt's own texts in its dialogs (Open, Cancel, file types) in the program's language: Japanese
// in a Japanese session, else Qt's own English. Loaded on the first dialog: start-up does not
// need them.
void UseQtOwnTexts();

// The program's text in the installed language.
QString ProgramText(const char* context, const char* source);

}  // namespace somorea::platform::qt
