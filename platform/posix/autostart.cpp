#include "platform/posix/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace somorea::platform::qt {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEntryName = "somorea.desktop";
constexpr const char* kLauncherName = "somorea-launch";

fs::path ConfigHome() {
  // An unset, empty or relative XDG_CONFIG_HOME means the default, as for somorea-launch.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && fs::path(config).is_absolute()) return config;
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".config";
}

// somorea-launch beside the running program, so that a ~/.local or staged install starts its
// own; the plain name, found on PATH, for a program without one (a build tree).
std::string Launcher() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path beside = self.parent_path() / kLauncherName;
    if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return kLauncherName;
}

// One argument of an Exec line: quoted, with the characters that quoting does not cover
// escaped, then escaped again as a desktop entry's string; "%" doubled. Nothing for a text that
// cannot be an argument (a line break).
std::string ExecArgument(const std::string& text) {
  if (text.find_first_of("\n\r") != std::string::npos) return "";
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\') {
      quoted += "\\\\\\\\";  // escaped in the argument, then both written escaped
      continue;
    }
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string AutostartEntryPath() { return (ConfigHome() / "autostart" / kEntryName).string(); }

std::string AutostartEntryText(const std::string& launcher) {
  std::string exec = ExecArgument(launcher);
  if (exec.empty()) exec = kLauncherName;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Somorea\n"
         "Name[ja]=ソモレア\n"
         "Comment=Hang the photos marked for the next start on the desktop\n"
         "Comment[ja]=次回起動時に表示する写真をデスクトップに飾ります\n"
         "Icon=somorea\n"
         "Exec=" +
         exec +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntryPresent() {
  std::ifstream in(AutostartEntryPath());
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line == "Hidden=true") return false;
  }
  return true;
}

std::string SetAutostartEntry(bool on) {
  const fs::path path = AutostartEntryPath();
  std::error_code error;
  if (!on) {
    fs::remove(path, error);
    return error ? path.string() + ": " + error.message() : "";
  }
  fs::create_directories(path.parent_path(), error);
  if (error) return path.parent_path().string() + ": " + error.message();
  // Written beside and put in place in one step, so a desktop never reads half an entry.
  const fs::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << AutostartEntryText(Launcher());
    out.close();
    if (!out) {
      const std::string why = std::strerror(errno);
      fs::remove(part, error);
      return part.string() + ": " + why;
    }
  }
  fs::rename(part, path, error);
  if (error) {
    const std::string why = error.message();
    fs::remove(part, error);
    return path.string() + ": " + why;
  }
  return "";
}

}  // namespace somorea::platform::qt
