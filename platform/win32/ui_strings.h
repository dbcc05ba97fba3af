// The program's texts in the user's interface language, from the string tables of the resource
// script (made from the translation file by make_strings.py).
#pragma once

#include <string>

#include "platform/ui_text.h"
#include "platform/win32/win32_api.h"

namespace somorea::platform::win32 {

// Whether the user's interface language (GetUserDefaultUILanguage) is Japanese.
bool JapaneseSession();

// The Japanese source itself in a Japanese session; else its English translation from the
// English string table, or the source where the tables have none.
std::string UiString(HINSTANCE instance, UiText text);

}  // namespace somorea::platform::win32
