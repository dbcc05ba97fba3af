#include "frames/photo_frame.h"

#include <string>

#include "app/app.h"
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
  design.caption = "Form" + std::to_string(slot + 1);
  design.width = kDesignWidth;
  design.height = kDesignHeight;
  design.timerInterval = kHoverInterval;
  window_ = app_.desktop.createFrame(design);
  window_->onMouseDown = [this](std::int16_t b, std::int16_t s, float x, float y) {
    Form_MouseDown(b, s, x, y);
  };
  window_->onMouseMove = [this](std::int16_t b, std::int16_t s, float x, float y) {
    Form_MouseMove(b, s, x, y);
  };
  window_->timer().onTimer = [this] { Timer1_Timer(); };
}

PhotoFrame::~PhotoFrame() = default;

void PhotoFrame::SetSize(double width, double height) {
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  const platform::Picture& picture = window_->picture();
  if (width < tx)
    width = picture ? platform::PixelsToTwips(picture->widthPixels(), tx) : window_->width();
  if (height < ty)
    height = picture ? platform::PixelsToTwips(picture->heightPixels(), ty) : window_->height();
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

void PhotoFrame::SizeToPicture() {
  const platform::Picture& picture = window_->picture();
  if (!picture) {
    SizeByRule();
    return;
  }
  SetSize(platform::PixelsToTwips(picture->widthPixels(), app_.desktop.twipsPerPixelX()),
          platform::PixelsToTwips(picture->heightPixels(), app_.desktop.twipsPerPixelY()));
}

void PhotoFrame::Form_MouseDown(std::int16_t Button, std::int16_t /*Shift*/, float /*X*/,
                                float /*Y*/) {
  if (Button != platform::kRightButton) return;
  window_->setTopmost(true);
  app_.form1().get().ApplyEnabledStates(EnabledEvent::kFramePinned);
  Timer1().setEnabled(true);
}

void PhotoFrame::Form_MouseMove(std::int16_t Button, std::int16_t /*Shift*/, float /*X*/,
                                float /*Y*/) {
  if (Button != platform::kLeftButton) return;
  window_->beginCaptionDrag();
}

void PhotoFrame::Timer1_Timer() {
  const platform::Point pointer = app_.desktop.cursorPosition();
  const frames::FrameRect rect{window_->left(), window_->top(), window_->width(),
                               window_->height()};
  const bool inside = frames::PointerInside(pointer, app_.desktop.twipsPerPixelX(),
                                            app_.desktop.twipsPerPixelY(), rect);
  window_->setVisible(!inside);
}

}  // namespace somorea
