// A photo handed to the program from outside (a file manager's "Open with", a start with file
// arguments, a later start through the running copy): chosen into the first free slot and hung,
// as if the user had chosen it there with 写真を選択 and pressed 写真を飾る.
#include "app/app.h"
#include "frames/photo_frame.h"
#include "settings_window/form1.h"

namespace somorea {

namespace {

bool Hanging(App& app, int slot) {
  PhotoFrame* frame = app.frame(slot).ifLoaded();
  return frame && frame->window().visible();
}

// A slot without a photo first, then one whose photo is not on the desktop; nothing when all
// five hang.
std::optional<int> FreeSlot(App& app) {
  for (int n = 1; n <= kSlotCount; ++n) {
    if (app.Slots.PhotoPath(n).empty() && !Hanging(app, n)) return n;
  }
  for (int n = 1; n <= kSlotCount; ++n) {
    if (!Hanging(app, n)) return n;
  }
  return std::nullopt;
}

}  // namespace

void Form1::HangHandedPhoto(const std::string& file) {
  const std::optional<int> slot = FreeSlot(app_);
  if (!slot) {
    // %1: the file.
    app_.desktop.messageBox(
        platform::FillIn(say(platform::Ui("Form1",
                                          "写真は 5 枚まで飾れます。\n"
                                          "%1\n\n"
                                          "飾っている写真を外してから、もう一度開いてください。")),
                         {file}),
        platform::kMessageBoxCritical, say(kProgramTitle));
    return;
  }
  // Checked first: a refused photo leaves every slot and the window as they were.
  const std::optional<platform::Picture> picture = LoadChosenPhoto(file);
  if (!picture) return;
  // The slot is selected as the chooser would, so the window shows what is hung.
  Combo1->setText(std::to_string(*slot));
  Combo1_Click();
  StoreChosenPhoto(file, *picture);
  Command2_Click();
}

}  // namespace somorea
