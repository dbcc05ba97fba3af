// Text at the edges of the Win32 API. The program's strings are UTF-8; the system is called
// through its wide (UTF-16) functions, and the settings file is in the ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace somorea::platform::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The ANSI code page (CP_ACP) and back, by the rules of ansi_codec.h. Characters the code page
// lacks become its default character on the way out; nothing when the system cannot convert.
// Bytes that are no character of the code page (a file written in another one) come in as
// stand-ins of their own and go out as the same bytes again: a text read and written unchanged
// keeps every byte.
std::optional<std::string> AnsiFromUtf8(std::string_view utf8);
std::string Utf8FromAnsi(std::string_view ansi);

// Whether every character of the text exists in the ANSI code page as itself (no default
// character, no best-fit look-alike).
bool FitsAnsi(std::string_view utf8);

// The system's message for an error number, as UTF-8.
std::string ErrorText(unsigned long error);

}  // namespace somorea::platform::win32
