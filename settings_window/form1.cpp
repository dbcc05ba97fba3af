// Form1: loading, activation, the slot chooser and the check box.
#include "settings_window/form1.h"

#include <string>

#include "app/app.h"
#include "settings_window/slot_number.h"
#include "tray/tray_menu.h"

namespace somorea {

namespace {

// The check box shows 0 unchecked, 1 checked; any other mark (from a hand-edited photo.ini) as
// the greyed mark.
int CheckValueForFlag(std::uint8_t flag) { return flag <= 1 ? flag : 2; }

}  // namespace

Form1::Form1(App& app) : app_(app) {
  platform::FormDesign design;
  design.caption = say(kProgramTitle);
  design.clientWidth = 2610;
  design.clientHeight = 3825;
  window_ = app_.desktop.createForm(design);
  CreateControls();
  CreateMenus();
  window_->onActivate = [this] { Form_Activate(); };
  window_->onCloseRequest = [this] { app_.UnloadForm1(vbFormControlMenu); };
  window_->onFileDrop = [this](const std::string& file) { Form_OLEDragDrop(file); };
  window_->onMouseMove = [this](std::int16_t b, std::int16_t s, float x, float y) {
    tray::Form_MouseMove(app_, b, s, x, y);
  };
}

Form1::~Form1() = default;

std::string Form1::say(platform::UiText text) const { return app_.desktop.text(text); }

void Form1::ApplyEnabledStates(EnabledEvent event) {
  const EnabledChange change = EnabledStateTable(event);
  if (change.m1) m1->setEnabled(*change.m1);
  if (change.m3) m3->setEnabled(*change.m3);
  if (change.m4) m4->setEnabled(*change.m4);
  if (change.command2) Command2->setEnabled(*change.command2);
}

void Form1::SetCurrentSlotFromChooser() {
  const auto number = ByteFromText(Combo1->text());
  if (number && IsSlot(*number)) {
    app_.CurrentSlot = *number;
    return;
  }
  if (!IsSlot(app_.CurrentSlot)) app_.CurrentSlot = 1;
  Combo1->setText(std::to_string(app_.CurrentSlot));
}

void Form1::Form_Load() { Combo1_Click(); }

void Form1::Form_Activate() {
  ApplyEnabledStates(EnabledEvent::kActivate);
  // A slot number typed since the displays were last set: the window then shows that slot as a
  // chosen one, so that the preview, the mark and the hang button never belong to another.
  const std::uint8_t shown = app_.CurrentSlot;
  SetCurrentSlotFromChooser();
  if (app_.CurrentSlot != shown) Combo1_Click();
  // The entry may have been set from a terminal (--autostart) since the menu was made.
  m5->setChecked(app_.desktop.startsAtLogIn());
}

void Form1::m5_Click() {
  const bool on = !app_.desktop.startsAtLogIn();
  const std::string error = app_.desktop.setStartAtLogIn(on);
  if (!error.empty()) {
    // %1: the reason.
    app_.desktop.messageBox(
        platform::FillIn(
            say(platform::Ui("Form1", "ログイン時に起動する設定を変更できませんでした。\n%1")),
            {error}),
        platform::kMessageBoxCritical, say(kProgramTitle));
  }
  m5->setChecked(app_.desktop.startsAtLogIn());
}

void Form1::Combo1_Click() {
  SetCurrentSlotFromChooser();
  settingCheckFromSlot_ = true;
  Check1->setValue(CheckValueForFlag(app_.Slots.ShowFlag(app_.CurrentSlot)));
  settingCheckFromSlot_ = false;
  RefreshPreview();
}

void Form1::Check1_Click() {
  const int value = Check1->value();
  // While the box is only being set to show the slot's mark, the mark stays as it is.
  if (settingCheckFromSlot_) return;
  app_.Slots.ShowFlag(app_.CurrentSlot) = static_cast<std::uint8_t>(value);
  app_.SlotChangedByUser(app_.CurrentSlot);
}

}  // namespace somorea
