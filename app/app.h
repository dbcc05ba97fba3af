// The program: its shared state, the start-up sequence Main and the shut-down sequence.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/loadable.h"
#include "app/slot_table.h"
#include "platform/desktop.h"

namespace somorea {

class Form1;
class PhotoFrame;

inline constexpr platform::UiText kProgramTitle = platform::Ui("app", "ソモレア");

// Why Form1 is unloaded (Form_QueryUnload's UnloadMode).
inline constexpr std::int16_t vbFormControlMenu = 0;  // its close box
inline constexpr std::int16_t vbFormCode = 1;         // the program: the exit command
inline constexpr std::int16_t vbAppWindows = 2;       // the session ends, or an end signal

// How long after a change of the layout it is saved, in milliseconds.
inline constexpr int kEarlySaveDelay = 1000;

class App {
 public:
  explicit App(platform::Desktop& desktop);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The entry point: restores the layout from photo.ini, adds the tray icon, shows Form1 only
  // when no photo was restored.
  void Main();

  void AddTrayIcon(platform::WindowHandle hWnd, platform::IconHandle hIcon, const std::string& tip);
  void RemoveTrayIcon();

  // Form1's query-unload: writes photo.ini, takes the frames down, removes the tray icon. A
  // failed write is shown in a message box, or on the error log when the session or a signal
  // ends the program, which nothing may then hold up.
  void Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode);
  // Unloads Form1, which ends the program. Every way out comes here; it runs once.
  void UnloadForm1(std::int16_t unloadMode = vbFormCode);
  bool ended() const { return ended_; }

  // For handlers: what the user just did may change what the end would write (a drag ended, a
  // hang, a remove, the mark, a photo chosen, a new size). The layout is then saved a moment
  // later as the end would save it: one write for changes in quick succession, none while a
  // frame is being dragged, none when the file already holds it.
  void LayoutChanged();
  // Slot n's photo was hung by the user: from now on its record is the frame's.
  void FrameHung(int slot);
  // Writes photo.ini as the end would, in one step; "" or what went wrong.
  std::string SaveLayout();

  // Unloads Form2 … Form6 in order; a frame that is not loaded stays so.
  void UnloadFrames();

  // Slot n's frame: Form2 for slot 1 up to Form6 for slot 5. Using it loads it.
  Loadable<PhotoFrame>& frame(int slot);
  Loadable<Form1>& form1() { return *form1_; }

  std::string photoIniPath() const;

  // The size a picture hangs at on this screen (its own, or fitted to the size fields and the
  // work area); nothing for an empty picture.
  platform::PixelSize HangingSizeOf(const platform::Picture& picture) const;

  platform::Desktop& desktop;
  SlotTable Slots;
  std::uint8_t CurrentSlot = 0;
  std::string StartDir;
  platform::TrayIconData TrayIconData;

 private:
  // A record that start-up could not use (damaged, or a marked photo that did not load) goes
  // back as it stood, unless the user gave the slot a new mark or photo, or hung it.
  struct KeptRecord {
    std::string text;
    std::uint8_t showFlag = 0;
    std::string photoPath;
  };
  void KeepRecord(int slot, const std::string& text);
  // The bytes the end would write now, and writing them.
  std::string LayoutBytes();
  std::string WriteLayout(const std::string& bytes);
  void SaveTimer_Timer();

  std::unique_ptr<Loadable<Form1>> form1_;
  std::array<std::unique_ptr<Loadable<PhotoFrame>>, kSlotCount> frames_;
  std::array<std::optional<KeptRecord>, kSlotCount> kept_;
  std::unique_ptr<platform::Timer> saveTimer_;
  std::optional<std::string> saved_;  // what photo.ini holds, as far as this run knows
  bool ended_ = false;
};

}  // namespace somorea
