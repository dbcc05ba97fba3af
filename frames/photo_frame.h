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
  // Width and Height from the picture the frame shows.
  void SizeToPicture();

  void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
  void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
  void Timer1_Timer();

 private:
  // Never a window of zero or negative size: falls back to the picture's own size, and without
  // a picture to the size the frame already has.
  void SetSize(double width, double height);

  App& app_;
  int slot_;
  std::unique_ptr<platform::FrameWindow> window_;
};

}  // namespace somorea
