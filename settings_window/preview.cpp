// Choosing a photo for the current slot, and the preview with the picture's size.
#include <optional>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/numbers.h"
#include "app/photo_ini.h"
#include "app/photo_size.h"
#include "settings_window/form1.h"

namespace somorea {

namespace {

using platform::FillIn;
using platform::Ui;

// %1: the file; for a picture too large, %1 its size and %2 the file.
constexpr platform::UiText kNameDoesNotFit =
    Ui("Form1",
       "このファイルの名前には、設定ファイルに保存できない文字が含まれています。\n"
       "%1\n\n"
       "別の名前のファイルを選んでください。");
constexpr platform::UiText kTooLargeToLoad = Ui("Form1",
                                                "写真が大きすぎて読み込めません（%1）。\n"
                                                "%2\n\n"
                                                "もっと小さい写真を選んでください。");
constexpr platform::UiText kNotLoaded = Ui("Form1",
                                           "写真を読み込めませんでした。\n"
                                           "%1\n\n"
                                           "BMP、JPEG、GIF のファイルを選んでください。");

std::string SizeText(const platform::Desktop& desktop, int width, int height) {
  return FillIn(
      desktop.text(Ui("Form1", "%1×%2　ピクセル")),
      {FormatSingle(static_cast<float>(width)), FormatSingle(static_cast<float>(height))});
}

}  // namespace

void Form1::Command1_Click() {
  const std::optional<std::string> file = app_.desktop.showOpenDialog(say(kPhotoFilter));
  if (!file) return;  // cancelled: nothing changes
  ChoosePhoto(*file);
}

void Form1::Form_OLEDragDrop(const std::string& file) { ChoosePhoto(file); }

void Form1::ChoosePhoto(const std::string& file) {
  const std::optional<platform::Picture> picture = LoadChosenPhoto(file);
  if (picture) StoreChosenPhoto(file, *picture);
}

std::optional<platform::Picture> Form1::LoadChosenPhoto(const std::string& file) {
  // The file is checked before anything is stored, so that a bad choice leaves the slot, the
  // preview, the label and the hang button exactly as they were.
  if (!photo_ini::PathFits(file) || !app_.desktop.fitsSettingsFile(file)) {
    app_.desktop.messageBox(FillIn(say(kNameDoesNotFit), {file}), platform::kMessageBoxCritical,
                            say(kProgramTitle));
    return std::nullopt;
  }
  try {
    return app_.desktop.loadPicture(file, PreviewSize());
  } catch (const platform::PictureTooLarge& large) {
    app_.desktop.messageBox(
        FillIn(say(kTooLargeToLoad), {SizeText(app_.desktop, large.width, large.height), file}),
        platform::kMessageBoxCritical, say(kProgramTitle));
  } catch (const platform::PictureError&) {
    app_.desktop.messageBox(FillIn(say(kNotLoaded), {file}), platform::kMessageBoxCritical,
                            say(kProgramTitle));
  }
  return std::nullopt;
}

void Form1::StoreChosenPhoto(const std::string& file, const platform::Picture& picture) {
  app_.Slots.PhotoPath(app_.CurrentSlot) = file;
  ShowPicture(picture, false);  // the picture just decoded: no second load
  app_.SlotChangedByUser(app_.CurrentSlot);
}

void Form1::RefreshPreview() {
  platform::Picture picture;
  try {
    picture = app_.desktop.loadPicture(app_.Slots.PhotoPath(app_.CurrentSlot), PreviewSize());
  } catch (const platform::PictureTooLarge&) {
    ShowUnusable(say(Ui("Form1", "写真が大きすぎます")));
    return;
  } catch (const platform::PictureError&) {
    ShowUnusable(say(Ui("Form1", "写真を読み込めません")));
    return;
  }
  ShowPicture(picture, true);
}

platform::PixelSize Form1::PreviewSize() const {
  // The box less its border; square, so that a portrait photo keeps as many pixels across as a
  // landscape one, since the preview stretches either to the box.
  const int side =
      std::max(platform::TwipsToPixels(kPreviewPlace.width, app_.desktop.twipsPerPixelX()) - 2,
               platform::TwipsToPixels(kPreviewPlace.height, app_.desktop.twipsPerPixelY()) - 2);
  return {side, side};
}

void Form1::ShowPicture(const platform::Picture& picture, bool keepWheelSize) {
  const int n = app_.CurrentSlot;
  const float tx = app_.desktop.twipsPerPixelX();
  const float ty = app_.desktop.twipsPerPixelY();
  const platform::PixelSize hanging = app_.HangingSizeOf(picture);
  // A size the wheel gave this photo stays, whatever dpi it was stored at; anything else is
  // measured afresh.
  platform::PixelSize size = hanging;
  if (picture && keepWheelSize) {
    size = KeptSize(app_.StoredSizeOf(n, hanging), picture->ownSize(), hanging);
  }
  Image1->setPicture(picture);
  Picture1->setPicture(Image1->picture(), size, tx, ty);
  if (picture) {
    // Sizes that already stand for it stay as they are, so that a slot nothing changed keeps
    // its record to the byte.
    app_.StoreSize(n, size, hanging, !keepWheelSize);
  } else {
    app_.Slots.PhotoWidth(n) = ToInteger16(Picture1->width()).value_or(app_.Slots.PhotoWidth(n));
    app_.Slots.PhotoHeight(n) = ToInteger16(Picture1->height()).value_or(app_.Slots.PhotoHeight(n));
  }
  if (!app_.Slots.PhotoPath(n).empty() && picture) {
    // The picture's own size, also when it hangs smaller.
    Label1->setCaption(SizeText(app_.desktop, picture->widthPixels(), picture->heightPixels()));
    ApplyEnabledStates(EnabledEvent::kRefreshWithPath);
  } else {
    Label1->setCaption("");
    ApplyEnabledStates(EnabledEvent::kRefreshWithoutPath);
  }
}

// A slot whose stored picture cannot be shown: blank preview, a short note, no hanging; the
// slot's path and sizes are kept.
void Form1::ShowUnusable(const std::string& why) {
  Image1->setPicture(nullptr);
  Label1->setCaption(why);
  ApplyEnabledStates(EnabledEvent::kRefreshWithoutPath);
}

}  // namespace somorea
