// A deterministic model of the window system for behaviour tests: a screen, a pointer, windows
// with geometry, visibility, picture and z-order (with a topmost band), timers that tests
// advance, a tray that tests press, a scripted file dialog, and logs of message boxes and of
// documents opened.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/sim/sim_windows.h"

namespace somorea::platform::sim {

class SimPicture : public PictureData {
 public:
  SimPicture(int width, int height, PixelSize kept, std::string source)
      : width_(width), height_(height), kept_(kept), source_(std::move(source)) {}
  int widthPixels() const override { return width_; }
  int heightPixels() const override { return height_; }
  PixelSize keptSize() const override { return kept_; }
  std::string sourcePath() const override { return source_; }
  const std::string& source() const { return source_; }

 private:
  int width_;
  int height_;
  PixelSize kept_;
  std::string source_;
};

struct MessageBoxRecord {
  std::string text;
  int style;
  std::string title;
};

class SimDesktop : public Desktop {
 public:
  explicit SimDesktop(float twipsPerPixel = 15, int screenWidth = 1920, int screenHeight = 1080);
  ~SimDesktop() override;

  // Desktop
  float twipsPerPixelX() const override { return twipsPerPixel_; }
  float twipsPerPixelY() const override { return twipsPerPixel_; }
  Point cursorPosition() override;
  PixelSize availableArea() const override { return available; }
  std::string currentDirectory() const override { return currentDirectory_; }
  char pathSeparator() const override { return '/'; }
  Picture loadPicture(const std::string& path, PixelSize shownWithin) override;
  std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override;
  std::string replaceFile(const std::string& path, const std::string& bytes) override;
  void removeSaveLeftovers(const std::string& path) override { leftoversRemoved.push_back(path); }
  std::optional<std::string> userSetting(const std::string& section,
                                         const std::string& name) override;
  void setUserSetting(const std::string& section, const std::string& name,
                      const std::string& value) override;
  std::unique_ptr<FrameWindow> createFrame(const FrameDesign& design) override;
  std::unique_ptr<FormWindow> createForm(const FormDesign& design) override;
  std::unique_ptr<Timer> createTimer() override;
  void notifyIcon(std::uint32_t message, const TrayIconData& data) override;
  std::optional<std::string> showOpenDialog(const std::string& filter) override;
  void messageBox(const std::string& text, int style, const std::string& title) override;
  void logError(const std::string& text) override { errorLog.push_back(text); }
  bool openDocument(const std::string& path) override {
    openedDocuments.push_back(path);
    return hasOpener;
  }
  std::optional<std::string> installedFile(const std::string& name) const override {
    if (installedDir.empty()) return std::nullopt;
    const std::string path = installedDir + "/" + name;
    if (files.count(path) == 0) return std::nullopt;
    return path;
  }
  std::string text(UiText text) const override {
    return translate ? translate(text) : std::string(text.source);
  }
  void showText(const std::string& title, const std::string& text) override {
    shownTexts.push_back({title, text});
  }
  bool startsAtLogIn() const override { return startAtLogIn; }
  std::string setStartAtLogIn(bool on) override {
    if (!startAtLogInError.empty()) return startAtLogInError;
    startAtLogIn = on;
    return "";
  }
  void laterStart(const std::string& stamp) override { laterStarts.push_back(stamp); }
  void endProcess(int code) override {
    processEnded = true;
    exitCode = code;
  }

  // --- the test's side ---
  void setCurrentDirectory(std::string dir) { currentDirectory_ = std::move(dir); }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // Files: contents by full path; a path in failingWrites refuses to be replaced.
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> failingWrites;
  // The user's settings by "section/name"; every write of one, in order.
  std::map<std::string, std::string> userSettings;
  std::vector<std::pair<std::string, std::string>> userSettingWrites;
  // Pictures: the pixel size a path decodes to (upright); a path not listed is no picture, and
  // one in tooLarge is refused as too large to decode. A decode keeps the pixels it is asked
  // for, as the real backends do.
  void addPicture(const std::string& path, int width, int height);
  std::set<std::string> tooLarge;
  // A read or a decode of one of these fails with an error nobody expects (a fault, not a
  // PictureError).
  std::set<std::string> faulting;
  std::map<std::string, int> decodeCount;
  // Every load asked for, in order: the file and the size it is shown within.
  std::vector<std::pair<std::string, PixelSize>> loads;
  // The work area: the screen less a panel along its bottom edge.
  PixelSize available;
  // The file dialog answers from this script, front first; an empty answer is a cancel.
  std::deque<std::optional<std::string>> dialogAnswers;
  std::vector<std::string> dialogFilters;
  std::vector<MessageBoxRecord> messageBoxes;
  // Runs while a message box waits for OK, as the user or the desktop acting meanwhile.
  std::function<void()> whileMessageBoxOpen;
  std::vector<std::string> errorLog;
  // The files whose save leftovers the program removed, in order.
  std::vector<std::string> leftoversRemoved;
  // Every replacement of a file, in order: the path and the bytes written.
  std::vector<std::pair<std::string, std::string>> writes;
  std::vector<std::string> openedDocuments;
  // Whether the desktop has a program that opens documents; where the installed data files
  // are ("" when the program is not installed).
  bool hasOpener = true;
  std::string installedDir;
  struct ShownText {
    std::string title;
    std::string text;
  };
  std::vector<ShownText> shownTexts;
  // A pop-up menu clicks the front caption of this script (an empty caption closes it).
  std::deque<std::string> popupChoices;
  std::vector<std::string> popupsOpened;  // captions of the menus that opened
  std::vector<Point> popupPlaces;
  bool processEnded = false;
  // The user's language: each text of the interface as this gives it; unset, the Japanese
  // source itself.
  std::function<std::string(UiText)> translate;
  int exitCode = -1;  // as the last endProcess gave it
  // The desktop's autostart entry for the program; a setting that fails says this.
  bool startAtLogIn = false;
  std::string startAtLogInError;
  std::vector<std::string> laterStarts;  // the stamps later starts handed over

  // The pointer and the mouse buttons.
  void movePointer(int x, int y);
  void pressButton(std::int16_t button);
  void releaseButton(std::int16_t button);
  // The wheel turned by `delta` 120ths of a notch over whatever is under the pointer.
  void turnWheel(int delta);
  std::int16_t buttonsHeld() const { return buttons_; }

  // Tray icons by (window, id), and a mouse message on the icon.
  std::map<std::pair<std::uint32_t, std::uint32_t>, TrayIconData> trayIcons;
  void trayMessage(std::uint32_t hWnd, int mouseMessage);

  // Time: fires every enabled timer that falls due, in order.
  void advance(long long milliseconds);
  long long now() const { return now_; }

  // Windows that exist now, by caption; nothing when not loaded.
  SimFrameWindow* frame(const std::string& caption);
  SimFormWindow* form(const std::string& caption);
  // Front to back: the visible window under a pixel, if any.
  SimWindowState* windowAt(Point p);
  // Captions of the visible windows, front to back.
  std::vector<std::string> stacking() const;
  // Where the next new window without a position is placed.
  Point defaultPlace() const { return {kDefaultX, kDefaultY}; }

  // Backend internals used by the simulated windows.
  WindowHandle registerWindow(SimWindowState* window);
  void unregisterWindow(SimWindowState* window);
  void raise(SimWindowState* window);
  void registerTimer(SimTimer* timer) { timers_.insert(timer); }
  void unregisterTimer(SimTimer* timer) { timers_.erase(timer); }
  void startDrag(SimWindowState* window);
  const SimWindowState* dragging() const { return dragging_; }
  std::map<WindowHandle, SimFrameWindow*> frames;
  std::map<WindowHandle, SimFormWindow*> forms;

 private:
  static constexpr int kPanelHeight = 30;
  static constexpr int kDefaultX = 44;
  static constexpr int kDefaultY = 33;
  float twipsPerPixel_;
  int screenWidth_;
  int screenHeight_;
  std::string currentDirectory_ = "/home/user";
  Point pointer_;
  std::int16_t buttons_ = 0;
  SimWindowState* dragging_ = nullptr;
  Point dragOffset_;
  long long now_ = 0;
  WindowHandle nextHandle_ = 0x2000001;
  std::vector<SimWindowState*> zOrder_;  // front first
  std::set<SimTimer*> timers_;
  std::map<std::string, std::pair<int, int>> pictures_;
};

}  // namespace somorea::platform::sim
