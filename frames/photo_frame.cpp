/*
 * Keeps one slot's picture window sized, placed and, while pinned, out of the pointer's way. The
 * window's callbacks, set in the constructor, lead to the Form_ and Timer1_ methods. Hanging,
 * restoring and resizing pass a pixel size to KeepPixelsFor, which may swap the window's picture
 * for a larger decode, and then set the window in twips. Wheel and middle press meet in Resize,
 * which also stores the size. A right press makes the window topmost, which shuts off both, and
 * starts the timer that hides and shows it.
 */
#include "frames/photo_frame.h"

#include <cmath>
#include <string>

#include "app/app.h"
#include "app/photo_size.h"
#include "frames/hover_rule.h"
#include "settings_window/form1.h"

namespace somorea {

namespace {

constexpr platform::Twips kDesignWidth = 4680;
constexpr platform::Twips kDesignHeight = 3195;
constexpr int kHoverInterval = 50;

}  // namespace

PhotoFrame::PhotoFrame(App& app, int slot) : app_(app), slot_(slot) {
  platform::FrameDesign design;
  // Captions run one ahead of the slots: slot 1 gives "Form2".
  design.caption = "Form" + std::to_string(slot + 1);
  design.width = kDesignWidth;
  design.height = kDesignHeight;
  design.timerInterval = kHoverInterval;
  window_ = app_.desktop.createFrame(design);
  // The callbacks hold this. That stays valid because the window is owned here and the class can
  // be neither copied nor moved.
  window_->onMouseDown = [this](std::int16_t b, std::int16_t s, float x, float y) {
    Form_MouseDown(b, s, x, y);
  };
  window_->onMouseMove = [this](std::int16_t b, std::int16_t s, float x, float y) {
    Form_MouseMove(b, s, x, y);
  };
  window_->onMouseWheel = [this](std::int16_t d, std::int16_t s, float x, float y) {
    Form_MouseWheel(d, s, x, y);
  };
  window_->timer().onTimer = [this] { Timer1_Timer(); };
  // A drag moves the window without passing through Resize, so its end reports the new place here.
  window_->onDragEnd = [this] { app_.LayoutChanged(); };
}

PhotoFrame::~PhotoFrame() = default;

void PhotoFrame::SetSize(double width, double height) {
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  const platform::PixelSize hanging = app_.HangingSizeOf(window_->picture());
  // Less than one pixel counts as no size, each side on its own: a stored width of 0 arrives from
  // SizeByRule as -30 at 15 twips per pixel and is replaced.
  if (width < tx)
    width = !hanging.empty() ? platform::PixelsToTwips(hanging.width, tx) : window_->width();
  if (height < ty)
    height = !hanging.empty() ? platform::PixelsToTwips(hanging.height, ty) : window_->height();
  window_->setWidth(static_cast<platform::Twips>(width));
  window_->setHeight(static_cast<platform::Twips>(height));
}

void PhotoFrame::SizeByRule() {
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  const float width = static_cast<float>(app_.Slots.PhotoWidth(slot_)) - 2 * tx;
  const float height = static_cast<float>(app_.Slots.PhotoHeight(slot_)) - 2 * ty;
  SetSize(width, height);
}

void PhotoFrame::SizeRestored() {
  const platform::Picture picture = window_->picture();
  if (!picture) {
    SizeByRule();
    return;
  }
  const platform::PixelSize hanging = app_.HangingSizeOf(picture);
  const platform::PixelSize size = RestoredSize(app_.StoredSizeOf(slot_, hanging), hanging);
  // Decodes only for the size about to be shown; Resize asks for the larger hanging size once the
  // user changes it.
  KeepPixelsFor(size, size);
  SetSize(platform::PixelsToTwips(size.width, app_.desktop.twipsPerPixelX()),
          platform::PixelsToTwips(size.height, app_.desktop.twipsPerPixelY()));
}

platform::PixelSize PhotoFrame::PixelSize() const {
  return {platform::TwipsToPixels(window_->width(), app_.desktop.twipsPerPixelX()),
          platform::TwipsToPixels(window_->height(), app_.desktop.twipsPerPixelY())};
}

void PhotoFrame::Hang(const platform::Picture& preview) {
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  // The picture goes in first, because KeepPixelsFor and SetSize both work from the window's
  // current picture, not from preview.
  window_->setPicture(preview);
  if (!preview) {
    SizeByRule();
    return;
  }
  const platform::PixelSize hanging = app_.HangingSizeOf(preview);
  // Sized to the picture it is given, so picture and size always belong together.
  const platform::PixelSize size =
      KeptSize(app_.StoredSizeOf(slot_, hanging), preview->ownSize(), hanging);
  KeepPixelsFor(size, size);
  SetSize(platform::PixelsToTwips(size.width, tx), platform::PixelsToTwips(size.height, ty));
}

void PhotoFrame::KeepPixelsFor(platform::PixelSize size, platform::PixelSize decodeWithin) {
  const platform::Picture picture = window_->picture();
  if (!picture) return;
  const platform::PixelSize shown = platform::FitInside(picture->ownSize(), size);
  // Nothing is decoded when the kept pixels already cover what will be shown, or when there is no
  // file to read again.
  if (shown.within(picture->keptSize()) || picture->sourcePath().empty()) return;
  try {
    // A failed load throws before setPicture runs, so the old picture is still in place.
    // PictureTooLarge is a PictureError and ends here too.
    window_->setPicture(app_.desktop.loadPicture(picture->sourcePath(), decodeWithin));
  } catch (const platform::PictureError&) {
    // Gone or changed into something else since: the frame keeps what it has, scaled.
  }
}

// Unlike SetSize this has no fallback: the size reaches the window as given, so callers must not
// pass an empty one.
void PhotoFrame::Resize(platform::PixelSize size, platform::Twips left, platform::Twips top) {
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  // Growing, it takes at once all the wheel can show, so that no further notch decodes again.
  KeepPixelsFor(size, app_.HangingSizeOf(window_->picture()));
  window_->setLeft(left);
  window_->setTop(top);
  window_->setWidth(platform::PixelsToTwips(size.width, tx));
  window_->setHeight(platform::PixelsToTwips(size.height, ty));
  app_.LayoutChanged();  // a new place and size: saved a moment after the last notch
  // A slot given another photo since keeps that photo's size.
  const platform::Picture& picture = window_->picture();
  if (!picture || picture->sourcePath() != app_.Slots.PhotoPath(slot_)) return;
  app_.StoreSize(slot_, size, app_.HangingSizeOf(picture));
}

void PhotoFrame::Form_MouseDown(std::int16_t Button, std::int16_t /*Shift*/, float /*X*/,
                                float /*Y*/) {
  if (Button == platform::kMiddleButton && !window_->topmost() && window_->picture()) {
    Resize(app_.HangingSizeOf(window_->picture()), window_->left(), window_->top());
    return;
  }
  if (Button != platform::kRightButton) return;
  // Topmost doubles as the pinned mark that the wheel and the middle press test; a second right
  // press only repeats these steps.
  window_->setTopmost(true);
  app_.form1().get().ApplyEnabledStates(EnabledEvent::kFramePinned);
  Timer1().setEnabled(true);
}

void PhotoFrame::Form_MouseMove(std::int16_t Button, std::int16_t /*Shift*/, float /*X*/,
                                float /*Y*/) {
  if (Button != platform::kLeftButton) return;
  // The window has no caption to grab, so the whole picture serves as one.
  window_->beginCaptionDrag();
}

void PhotoFrame::Form_MouseWheel(std::int16_t Delta, std::int16_t /*Shift*/, float X, float Y) {
  const platform::Picture& picture = window_->picture();
  // A pinned frame vanishes under the pointer: the wheel is for the work beneath it.
  if (window_->topmost() || !picture || Delta == 0) return;
  const platform::PixelSize now = PixelSize();
  const platform::PixelSize next =
      WheelSize(now, picture->ownSize(), app_.HangingSizeOf(picture), Delta);
  // An unchanged size would cost a save for nothing, and an empty one would divide by zero below.
  if (next == now || now.empty()) return;
  // The point under the pointer keeps its place on the picture and on the screen.
  const double tx = app_.desktop.twipsPerPixelX();
  const double ty = app_.desktop.twipsPerPixelY();
  // X is in pixels, left in twips. With left 1500, X 100, 15 twips per pixel and a width going
  // from 200 to 220, left becomes 1500 - 150 = 1350: ten pixels further left, with the pointer
  // still halfway across.
  const double left = window_->left() + X * tx * (1 - static_cast<double>(next.width) / now.width);
  const double top = window_->top() + Y * ty * (1 - static_cast<double>(next.height) / now.height);
  // Rounded to whole pixels, so 1357 twips at 15 per pixel become 1350.
  Resize(next, static_cast<platform::Twips>(std::round(left / tx) * tx),
         static_cast<platform::Twips>(std::round(top / ty) * ty));
}

void PhotoFrame::StopHoverTimer() {
  // Only the timer hides a frame that stays loaded; a running timer on a hidden frame means its
  // tick did.
  const bool vanished = Timer1().enabled() && !window_->visible();
  Timer1().setEnabled(false);
  if (vanished) window_->show();
}

void PhotoFrame::Timer1_Timer() {
  // The pointer is polled because a hidden window gets no mouse moves that could tell it to come
  // back.
  const platform::Point pointer = app_.desktop.cursorPosition();
  const frames::FrameRect rect =
      frames::PixelRect(window_->left(), window_->top(), window_->width(), window_->height(),
                        app_.desktop.twipsPerPixelX(), app_.desktop.twipsPerPixelY());
  const bool inside = frames::PointerInside(pointer, rect);
  // For left 100 and width 200, with the pointer between top and bottom, x from 101 to 299 hides
  // the frame; 100 and 300 show it.
  window_->setVisible(!inside);
}

}  // namespace somorea
