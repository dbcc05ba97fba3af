/*
 * Turns menu commands into request lines and back, and carries them out on the running App. A
 * later start builds a line with one of the RequestLine functions; the running copy passes it to
 * AnswerRequest, which parses it, gives the desktop the time stamp and then shows the window, runs
 * a menu item or hangs a photo. Writer and parser share the same prefixes, hex digits and command
 * table, so a change to one of these alters both ends at once. Once the App has ended, nothing is
 * carried out.
 */
#include "tray/menu_commands.h"

#include <array>

#include "app/app.h"
#include "settings_window/form1.h"
#include "tray/tray_menu.h"

namespace somorea::tray {

namespace {

struct Entry {
  MenuCommand command;
  std::string_view name;
  std::string_view caption;
};

constexpr std::array<Entry, 4> kEntries{{
    {MenuCommand::kChange, "change", "写真の変更"},
    {MenuCommand::kRemove, "remove", "写真を外す"},
    {MenuCommand::kRelease, "release", "手前表示解除"},
    {MenuCommand::kExit, "exit", "終了"},
}};

// A value outside the table yields the first entry, so the returned reference is valid for any
// input.
const Entry& EntryOf(MenuCommand command) {
  for (const Entry& e : kEntries) {
    if (e.command == command) return e;
  }
  return kEntries[0];
}

platform::MenuItem* ItemOf(Form1& form, MenuCommand command) {
  switch (command) {
    case MenuCommand::kChange:
      return form.m1;
    case MenuCommand::kRemove:
      return form.m4;
    case MenuCommand::kRelease:
      return form.m3;
    case MenuCommand::kExit:
      return form.mend;
  }
  return nullptr;
}

constexpr std::string_view kShow = "show";
constexpr std::string_view kMenuPrefix = "menu ";
constexpr std::string_view kOpenPrefix = "open ";
// Indexed by value when escaping and searched by character when unescaping, so lower-case hex such
// as "%0a" is refused.
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The bytes an "open" line cannot carry as they are.
bool Escaped(char c) { return c == '%' || c == '\n' || c == '\r' || c == '\0'; }

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '%') {
      // A "%" never gets this far, so this refuses a raw CR, LF or NUL, which OpenRequestLine
      // would have escaped.
      if (Escaped(c)) return std::nullopt;
      out += c;
      continue;
    }
    // Both digits must be there: "%4" has size 2, and 0 + 2 >= 2 refuses it, while "%41" passes
    // and gives 4 * 16 + 1 = 65, "A".
    if (i + 2 >= text.size()) return std::nullopt;
    const auto high = kHexDigits.find(text[i + 1]);
    const auto low = kHexDigits.find(text[i + 2]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}
// A time stamp is a 32-bit count.
constexpr std::size_t kStampDigits = 10;

}  // namespace

std::string_view MenuCommandName(MenuCommand command) { return EntryOf(command).name; }
std::string_view MenuCommandCaption(MenuCommand command) { return EntryOf(command).caption; }

std::optional<MenuCommand> MenuCommandNamed(std::string_view text) {
  for (const Entry& e : kEntries) {
    if (text == e.name || text == e.caption) return e.command;
  }
  return std::nullopt;
}

bool RunMenuCommand(App& app, MenuCommand command) {
  if (app.ended()) return false;
  platform::MenuItem* item = ItemOf(app.form1().get(), command);
  // Checked before the timers are touched, so a disabled item leaves the hover timers running.
  if (!item || !item->enabled()) return false;
  StopHoverTimers(app);
  // An enabled item without a handler still counts as run.
  if (item->onClick) item->onClick();
  return true;
}

std::string ShowRequestLine(std::string_view stamp) {
  std::string line(kShow);
  if (!stamp.empty()) {
    line += ' ';
    line += stamp;
  }
  line += '\n';
  return line;
}

std::string MenuRequestLine(MenuCommand command) {
  return std::string(kMenuPrefix) + std::string(MenuCommandName(command)) + "\n";
}

std::string OpenRequestLine(std::string_view file) {
  std::string line(kOpenPrefix);
  for (const char c : file) {
    // A line feed is byte 10, so it becomes "%0A"; the name "50%.jpg" travels as "50%25.jpg".
    if (Escaped(c)) {
      const auto byte = static_cast<unsigned char>(c);
      line += '%';
      line += kHexDigits[byte / 16];
      line += kHexDigits[byte % 16];
    } else {
      line += c;
    }
  }
  return line + "\n";
}

std::optional<Request> ParseRequestLine(std::string_view line) {
  // Takes off one newline at most; a second one stays and makes the line invalid.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (line == kShow) return Request{Request::Kind::kShow, MenuCommand::kChange, "", ""};
  if (line.substr(0, kOpenPrefix.size()) == kOpenPrefix) {
    auto file = Unescaped(line.substr(kOpenPrefix.size()));
    if (!file || file->empty()) return std::nullopt;
    return Request{Request::Kind::kOpen, MenuCommand::kChange, std::move(*file), ""};
  }
  if (line.substr(0, kShow.size() + 1) == std::string(kShow) + " ") {
    const std::string_view stamp = line.substr(kShow.size() + 1);
    // "show " with nothing after it is refused, unlike a bare "show". The length and the digits
    // are checked here, not the numeric value.
    if (stamp.empty() || stamp.size() > kStampDigits ||
        stamp.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    return Request{Request::Kind::kShow, MenuCommand::kChange, {}, std::string(stamp)};
  }
  if (line.substr(0, kMenuPrefix.size()) != kMenuPrefix) return std::nullopt;
  line.remove_prefix(kMenuPrefix.size());
  // Requests carry names only; a caption is a command-line spelling.
  for (const Entry& e : kEntries) {
    if (line == e.name) return Request{Request::Kind::kMenu, e.command, "", ""};
  }
  return std::nullopt;
}

void AnswerRequest(App& app, std::string_view line) {
  if (app.ended()) return;
  const auto request = ParseRequestLine(line);
  if (!request) return;
  // Comes before the action, so the desktop has the stamp when the window is shown; it is empty
  // for menu and open requests.
  app.desktop.laterStart(request->stamp);
  switch (request->kind) {
    case Request::Kind::kShow:
      m1_Click(app);
      break;
    case Request::Kind::kMenu:
      RunMenuCommand(app, request->command);
      break;
    case Request::Kind::kOpen:
      OpenPhoto(app, request->file);
      break;
  }
}

void OpenPhoto(App& app, const std::string& file) {
  if (app.ended()) return;
  app.form1().get().HangHandedPhoto(file);
}

}  // namespace somorea::tray
