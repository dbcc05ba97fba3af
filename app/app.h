// The program: its shared state, the start-up sequence Main and the shut-down sequence.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/loadable.h"
#include "app/photo_ini.h"
#include "app/photo_size.h"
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

// Why photo.ini is never replaced in this run: it is larger than start-up reads.
inline constexpr platform::UiText kNotReadWhole =
    platform::Ui("app", "大きすぎて全体を読めないファイルです。置き換えません");

// How long after the first unsaved change of the layout it is saved, and after a failed save
// it is tried again, in milliseconds.
inline constexpr int kEarlySaveDelay = 1000;
inline constexpr int kSaveRetryDelay = 10000;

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
  // hang, a remove, the mark, a photo chosen, a new size). The layout is then saved a second
  // after the first unsaved change, as the end would save it: one write for changes in quick
  // succession, none while a frame is being dragged, none when the file already holds it; a
  // failed save is tried again a while later.
  void LayoutChanged();
  // The user gave slot n a photo, a mark or a hang: from now on its record is written from the
  // slot and its frame, and a record start-up kept for it is let go.
  void SlotChangedByUser(int slot);
  // Writes photo.ini as the end would, in one step; "" or what went wrong.
  std::string SaveLayout();

  // The fault sequence, for an error that no handler caught, wherever it came from: the layout
  // is saved as far as the program knows it truly, the error is logged and shown, and the
  // program ends with exit code 3. Runs once; an end request meanwhile ends the program at once.
  void Fault(std::exception_ptr error);
  // Runs a step outside the message loop (Main) as a handler runs in it: an error that leaves
  // it is the program's fault. False then.
  bool RunGuarded(const std::function<void()>& step);

  // Unloads Form2 … Form6 in order; a frame that is not loaded stays so.
  void UnloadFrames();

  // Slot n's frame: Form2 for slot 1 up to Form6 for slot 5. Using it loads it.
  Loadable<PhotoFrame>& frame(int slot);
  Loadable<Form1>& form1() { return *form1_; }

  std::string photoIniPath() const;

  // The marked photos of photo.ini, each with the size Main loads it for: what a backend may
  // decode ahead while the rest of the start goes on.
  std::vector<std::pair<std::string, platform::PixelSize>> PhotosToHang();

  // The size a picture hangs at on this screen (its own, or fitted to the size fields and the
  // work area); nothing for an empty picture.
  platform::PixelSize HangingSizeOf(const platform::Picture& picture) const;

  // What slot n's stored sizes stand for on this screen, for a picture hanging at `hanging`:
  // the photo's fitted size or the wheel's pixels, whatever dpi they were written at; nothing
  // when that cannot be told (app/photo_size.h).
  std::optional<platform::PixelSize> StoredSizeOf(int slot, platform::PixelSize hanging);
  // Slot n's picture hangs at `size` from now on: sizes that already stand for it stay as they
  // are, to the byte, else (and always for a photo new to the slot) they are measured afresh at
  // this dpi.
  void StoreSize(int slot, platform::PixelSize size, platform::PixelSize hanging,
                 bool newPhoto = false);

  platform::Desktop& desktop;
  SlotTable Slots;
  std::uint8_t CurrentSlot = 0;
  std::string StartDir;
  platform::TrayIconData TrayIconData;

 private:
  // A record that start-up could not use (damaged, or a marked photo that did not load) goes
  // back as it stood until the user chooses a photo for the slot, marks it or hangs it,
  // whatever the path: a photo chosen again at the same path may have another size.
  void KeepRecord(int slot, const std::string& text);
  // The bytes the end would write now, and writing them.
  std::string LayoutBytes();
  std::string WriteLayout(const std::string& bytes);
  void SaveTimer_Timer();
  // The size notes of this photo.ini, in somorea.conf: read at the start, written when changed.
  std::string sizeNotesName() const;
  void ReadSizeNotes();
  // The size slot n's frame is given at start-up for its record.
  platform::PixelSize StartSizeOf(int slot, const photo_ini::RecordIn& record) const;
  void SaveSizeNotes();

  std::unique_ptr<Loadable<Form1>> form1_;
  std::array<std::unique_ptr<Loadable<PhotoFrame>>, kSlotCount> frames_;
  std::array<std::optional<std::string>, kSlotCount> kept_;
  // While Main restores the slots, the stored lines of those it has not yet restored: a fault
  // meanwhile writes them back as they were read.
  std::array<std::optional<std::string>, kSlotCount> unrestored_;
  // Whether Main has read photo.ini: before, a fault knows nothing true to write.
  bool layoutRead_ = false;
  std::unique_ptr<platform::Timer> saveTimer_;
  std::optional<std::string> saved_;  // what photo.ini holds, as far as this run knows
  std::string saveRefusal_;           // why photo.ini is not to be replaced at all
  std::string saveFailure_;           // why the last early save failed; "" after a success
  // Where start-up put each restored frame, as read: a frame still on those pixels is written
  // back with the same numbers, so that no dpi's rounding moves it from run to run.
  struct Place {
    std::int32_t top = 0;
    std::int32_t left = 0;
  };
  std::array<std::optional<Place>, kSlotCount> restoredPlaces_;
  SizeNotes sizeNotes_;
  std::optional<std::string> savedSizeNotes_;  // what somorea.conf holds of them
  bool ended_ = false;
  bool faulted_ = false;
  int exitCode_ = 0;
};

}  // namespace somorea
