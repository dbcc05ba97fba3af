// Choosing a photo for the current slot, and the preview with the picture's size.
#include <optional>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/numbers.h"
#include "settings_window/form1.h"

namespace somorea {

namespace {

struct MeasuredSize {
  std::int16_t width;
  std::int16_t height;
};

// The measuring box's outer size for a picture, if it fits the 16-bit size fields. An empty
// picture leaves the box as it is.
std::optional<MeasuredSize> Measure(const PictureBox& box, const platform::Picture& picture,
                                    float tx, float ty) {
  PictureBox probe(box.width(), box.height());
  probe.setPicture(picture, tx, ty);
  const auto width = ToInteger16(probe.width());
  const auto height = ToInteger16(probe.height());
  if (!width || !height) return std::nullopt;
  return MeasuredSize{*width, *height};
}

// The largest picture side whose measured size fits: (side + 2) × twips per pixel ≤ 32767.
int LargestSide(float twipsPerPixel) { return static_cast<int>(32767.0 / twipsPerPixel) - 2; }

}  // namespace

void Form1::Command1_Click() {
  const std::optional<std::string> file = app_.desktop.showOpenDialog(kPhotoFilter);
  if (!file) return;  // cancelled: nothing changes

  // The file is checked before anything is stored, so that a bad choice leaves the slot, the
  // preview, the label and the hang button exactly as they were.
  if (!app_.desktop.fitsSettingsFile(*file)) {
    app_.desktop.messageBox(
        "このファイルの名前には、設定ファイルに保存できない文字が含まれています。\n" + *file +
            "\n\n別の名前のファイルを選んでください。",
        platform::kMessageBoxCritical, kProgramTitle);
    return;
  }
  platform::Picture picture;
  try {
    picture = app_.desktop.loadPicture(*file);
  } catch (const platform::PictureError&) {
    app_.desktop.messageBox("写真を読み込めませんでした。\n" + *file +
                                "\n\nBMP、JPEG、GIF のファイルを選んでください。",
                            platform::kMessageBoxCritical, kProgramTitle);
    return;
  }
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  if (!Measure(*Picture1, picture, tx, ty)) {
    app_.desktop.messageBox("写真が大きすぎます（" + std::to_string(picture->widthPixels()) + "×" +
                                std::to_string(picture->heightPixels()) + "　ピクセル）。\n" +
                                *file + "\n\n幅 " + std::to_string(LargestSide(tx)) + "、高さ " +
                                std::to_string(LargestSide(ty)) +
                                "　ピクセルまでの写真を選んでください。",
                            platform::kMessageBoxCritical, kProgramTitle);
    return;
  }
  app_.Slots.PhotoPath(app_.CurrentSlot) = *file;
  ShowPicture(picture);  // the picture just decoded: no second load
}

void Form1::RefreshPreview() {
  platform::Picture picture;
  try {
    picture = app_.desktop.loadPicture(app_.Slots.PhotoPath(app_.CurrentSlot));
  } catch (const platform::PictureError&) {
    ShowUnusable("写真を読み込めません");
    return;
  }
  if (!ShowPicture(picture)) ShowUnusable("写真が大きすぎます");
}

bool Form1::ShowPicture(const platform::Picture& picture) {
  const int n = app_.CurrentSlot;
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  const auto size = Measure(*Picture1, picture, tx, ty);
  if (!size) return false;
  Image1->setPicture(picture);
  Picture1->setPicture(Image1->picture(), tx, ty);
  app_.Slots.PhotoWidth(n) = size->width;
  app_.Slots.PhotoHeight(n) = size->height;
  if (!app_.Slots.PhotoPath(n).empty()) {
    ShowSizeLabel();
    ApplyEnabledStates(EnabledEvent::kRefreshWithPath);
  } else {
    Label1->setCaption("");
    ApplyEnabledStates(EnabledEvent::kRefreshWithoutPath);
  }
  return true;
}

void Form1::ShowSizeLabel() {
  const int n = app_.CurrentSlot;
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  const float width = static_cast<float>(app_.Slots.PhotoWidth(n) / static_cast<double>(tx) - 2);
  const float height = static_cast<float>(app_.Slots.PhotoHeight(n) / static_cast<double>(ty) - 2);
  Label1->setCaption(FormatSingle(width) + "×" + FormatSingle(height) + "　ピクセル");
}

// A slot whose stored picture cannot be shown: blank preview, a short note, no hanging; the
// slot's path and sizes are kept.
void Form1::ShowUnusable(const std::string& why) {
  Image1->setPicture(nullptr);
  Label1->setCaption(why);
  ApplyEnabledStates(EnabledEvent::kRefreshWithoutPath);
}

}  // namespace somorea
