// The program: its shared state, the start-up sequence Main and the shut-down sequence.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/loadable.h"
#include "app/slot_table.h"
#include "platform/desktop.h"

namespace somorea {

class Form1;
class PhotoFrame;

inline constexpr const char* kProgramTitle = "ソモレア";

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

  // Form1's query-unload: writes photo.ini, takes the frames down, removes the tray icon.
  void Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode);
  // Unloads Form1, which ends the program. Every way out comes here; it runs once.
  void UnloadForm1();
  bool ended() const { return ended_; }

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
  std::unique_ptr<Loadable<Form1>> form1_;
  std::array<std::unique_ptr<Loadable<PhotoFrame>>, kSlotCount> frames_;
  bool ended_ = false;
};

}  // namespace somorea
