#include "platform/win32/ui_strings.h"

#include <map>
#include <optional>
#include <utility>

#include "platform/win32/text.h"

namespace somorea::platform::win32 {

namespace {

constexpr unsigned kContextBase = 0x4000;  // CONTEXT_BASE in make_strings.py

// One string of a string table in the given language, or nothing. LoadStringW would take the
// thread's language; the tables of the other languages are reached through their blocks.
std::optional<std::wstring> TableString(HINSTANCE instance, unsigned id, WORD language) {
  HRSRC found = FindResourceExW(instance, reinterpret_cast<LPCWSTR>(RT_STRING),
                                MAKEINTRESOURCEW(id / 16 + 1), language);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(instance, found);
  const auto* entry = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
  if (!entry) return std::nullopt;
  // A block holds 16 strings, each its length and its UTF-16 units.
  for (unsigned i = 0; i < id % 16; ++i) entry += 1 + *entry;
  if (*entry == 0) return std::nullopt;
  return std::wstring(entry + 1, *entry);
}

using Key = std::pair<std::string, std::string>;  // context, Japanese source

std::map<Key, std::string> EnglishTexts(HINSTANCE instance) {
  std::map<Key, std::string> texts;
  const WORD japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
  const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  for (unsigned id = 1; id < kContextBase; ++id) {
    const auto source = TableString(instance, id, japanese);
    if (!source) break;
    const auto context = TableString(instance, kContextBase + id, neutral);
    const auto translation = TableString(instance, id, english);
    if (context && translation) texts[{Utf8(*context), Utf8(*source)}] = Utf8(*translation);
  }
  return texts;
}

}  // namespace

bool JapaneseSession() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

std::string UiString(HINSTANCE instance, UiText text) {
  static const bool japanese = JapaneseSession();
  if (japanese) return text.source;
  static const std::map<Key, std::string> english = EnglishTexts(instance);
  const auto found = english.find({text.context, text.source});
  return found == english.end() ? std::string(text.source) : found->second;
}

}  // namespace somorea::platform::win32
