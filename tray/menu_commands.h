// The operations menu's commands by name, for starts that ask a running copy to carry one out
// (the desktop entry's actions, `somorea --menu release`), and the one-line requests a later
// start hands to the running copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace somorea {
class App;
}

namespace somorea::tray {

enum class MenuCommand {
  kChange,   // m1 写真の変更
  kRemove,   // m4 写真を外す
  kRelease,  // m3 手前表示解除
  kExit,     // mend 終了
};

// The command's name on the command line and in requests ("change", "remove", "release",
// "exit"), and its menu caption.
std::string_view MenuCommandName(MenuCommand command);
std::string_view MenuCommandCaption(MenuCommand command);
// By name or by caption; nothing for any other text.
std::optional<MenuCommand> MenuCommandNamed(std::string_view text);

// Carries the command out as choosing its item in the tray's pop-up would: only while the item
// is enabled, and after what the press that opens that menu does (the frames' hover timers
// stop). Returns whether the item was enabled and so ran.
bool RunMenuCommand(App& app, MenuCommand command);

// The line a later start sends: "show" (a plain start: the settings window comes up), followed
// by the start's time stamp on the window system's clock where it has one, "menu <name>", or
// "open <file>" (a photo to hang; "%", CR, LF and NUL as %XX, so that any name fits on the line).
std::string ShowRequestLine(std::string_view stamp = {});
std::string MenuRequestLine(MenuCommand command);
std::string OpenRequestLine(std::string_view file);

// What a request line asks for; the line may end in "\n".
struct Request {
  enum class Kind { kShow, kMenu, kOpen } kind = Kind::kShow;
  MenuCommand command = MenuCommand::kChange;
  std::string file;   // for kOpen
  std::string stamp;  // a show request's time stamp: digits, or empty
};
std::optional<Request> ParseRequestLine(std::string_view line);

// Carries out a request of a later start; an unknown line does nothing.
void AnswerRequest(App& app, std::string_view line);

// A photo handed over (a start with file arguments, an "open" request): hung in the first
// free slot, with the settings window's checks and messages.
void OpenPhoto(App& app, const std::string& file);

}  // namespace somorea::tray
