// A photo frame: one borderless top-level window whose face is a slot's picture. Form2 shows
// slot 1, Form3 slot 2, … Form6 slot 5.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/windows.h"

namespace somorea {

class App;

class PhotoFrame {
 public:
  // Loading: the window with the design values, hidden, unpinned, timer off.
  PhotoFrame(App& app, int slot);
  ~PhotoFrame();

  platform::FrameWindow& window() { return *window_; }
  platform::Timer& Timer1() { return window_->timer(); }
  int slot() const { return slot_; }

  // Width and Height from the slot's stored measuring-box size, less its two border pixels.
  void SizeByRule();
  // A restored frame's size: what the slot's stored sizes stand for on this screen, in pixels
  // whatever dpi they were written at, unless that would not show its picture whole; a frame
  // without a picture by the rule.
  void SizeRestored();
  // The hang command's filling: the preview's picture (decoded again at the frame's size when
  // the preview keeps fewer pixels than the frame shows), sized by the slot's stored size where
  // that is a wheel size of it, else at its hanging size.
  void Hang(const platform::Picture& preview);

  // A middle press on an unpinned frame gives it back its hanging size.
  void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
  void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
  // The wheel over an unpinned frame sizes it, the point under the pointer staying put.
  void Form_MouseWheel(std::int16_t Delta, std::int16_t Shift, float X, float Y);
  void Timer1_Timer();
  // Timer1 stops (a press on the tray icon, a menu command handed over): a frame its ticks had
  // hidden under the pointer is shown again, since nothing else would ever bring it back.
  void StopHoverTimer();

 private:
  // The frame's size in pixels.
  platform::PixelSize PixelSize() const;
  // A new size chosen by the user: into the window, with the place given, and into the slot's
  // stored size while the slot still holds the frame's photo.
  void Resize(platform::PixelSize size, platform::Twips left, platform::Twips top);
  // Makes sure the picture keeps enough pixels for the size, decoding its file again within
  // decodeWithin if not; the picture as it is when the file cannot be read.
  void KeepPixelsFor(platform::PixelSize size, platform::PixelSize decodeWithin);
  // Never a window of zero or negative size: falls back to the picture's hanging size, and
  // without a picture to the size the frame already has.
  void SetSize(double width, double height);

  App& app_;
  int slot_;
  std::unique_ptr<platform::FrameWindow> window_;
};

}  // namespace somorea
