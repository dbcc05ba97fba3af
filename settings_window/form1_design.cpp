// Form1's controls and menus, in the order the window defines them (places in twips).
#include "app/app.h"
#include "settings_window/form1.h"
#include "tray/tray_menu.h"

namespace somorea {

namespace {

using platform::Ui;

}  // namespace

void Form1::CreateControls() {
  platform::FormWindow& w = *window_;
  Combo1 = &w.addComboBox("1", {"1", "2", "3", "4", "5"}, {1920, 240, 555, 300, 6});
  Combo1->onClick = [this] { Combo1_Click(); };
  Command3 = &w.addCommandButton(say(Ui("Form1", "写真を外す")), {1440, 3360, 1035, 375, 5}, true);
  Command3->onClick = [this] { Command3_Click(); };
  // The measuring box is never shown; it only sizes itself to its picture.
  Picture1 = std::make_unique<PictureBox>(375, 375);
  Command2 = &w.addCommandButton(say(Ui("Form1", "写真を飾る")), {120, 3360, 1035, 375, 3}, false);
  Command2->onClick = [this] { Command2_Click(); };
  Check1 = &w.addCheckBox(say(Ui("Form1", "次回起動時に表示する")), {120, 2880, 2355, 255, 2});
  Check1->onClick = [this] { Check1_Click(); };
  Command1 = &w.addCommandButton(say(Ui("Form1", "写真を選択")), {120, 180, 1035, 375, 0}, true);
  Command1->onClick = [this] { Command1_Click(); };
  Label2 = &w.addLabel({say(Ui("Form1", "No.")),
                        {1500, 240, 315, 255, 7},
                        {"ＭＳ ゴシック", 12, true},
                        false,
                        false});
  Label2->setLabelFor(*Combo1);
  Image1 = &w.addImage(kPreviewPlace);
  Label1 =
      &w.addLabel({"", {120, 2460, 2355, 255, 1}, {"ＭＳ Ｐゴシック", 9.75f, false}, true, true});
  SetToolTips();
  // Named for a screen reader: neither shows a text that says what it is.
  Image1->setAccessibleName(say(Ui("Form1", "プレビュー")));
  Label1->setAccessibleName(say(Ui("Form1", "写真の大きさ")));
}

void Form1::SetToolTips() {
  // One line each: what the control does, for a first look at the window.
  Combo1->setToolTip(say(Ui("Form1", "写真を飾る番号（1～5）を選びます")));
  Command1->setToolTip(say(Ui("Form1", "この番号に飾る写真（BMP、JPEG、GIF）を選びます")));
  Image1->setToolTip(say(Ui("Form1", "選んだ写真のプレビューです")));
  Label1->setToolTip(say(Ui("Form1", "選んだ写真の大きさ（ピクセル）です")));
  Check1->setToolTip(say(Ui("Form1", "印を付けた写真は、次回の起動時にも同じ場所に表示されます")));
  Command2->setToolTip(say(Ui(
      "Form1",
      "写真をデスクトップに飾ります。写真の右クリックで手前に固定され、マウスを重ねると消えます")));
  Command3->setToolTip(say(Ui("Form1", "飾っている写真をすべて外します（設定は残ります）")));
}

void Form1::CreateMenus() {
  platform::FormWindow& w = *window_;
  menu = &w.addMenu(say(Ui("menu", "操作")));
  m1 = &menu->addItem(say(Ui("menu", "写真の変更")));
  m4 = &menu->addItem(say(Ui("menu", "写真を外す")));
  menu->addSeparator();  // bar0
  m3 = &menu->addItem(say(Ui("menu", "手前表示解除")));
  menu->addSeparator();  // bar1
  mend = &menu->addItem(say(Ui("menu", "終了")));
  menu2 = &w.addMenu(say(Ui("menu", "ヘルプ")));
  menu2->setAccessKey('H');
  m2_1 = &menu2->addItem(say(Ui("menu", "使い方")));
  menu2->addSeparator();  // bar2
  m2_2 = &menu2->addItem(say(Ui("menu", "バージョン情報")));
  // Beside the help menu, which keeps its place at the left of the bar.
  menu3 = &w.addMenu(say(Ui("menu", "設定")));
  menu3->setAccessKey('N');
  m5 = &menu3->addItem(say(Ui("menu", "ログイン時に起動")));
  m5->setChecked(app_.desktop.startsAtLogIn());

  m1->onClick = [this] { tray::m1_Click(app_); };
  m4->onClick = [this] { tray::m4_Click(app_); };
  m3->onClick = [this] { tray::m3_Click(app_); };
  mend->onClick = [this] { tray::mend_Click(app_); };
  m2_1->onClick = [this] { tray::m2_1_Click(app_); };
  m2_2->onClick = [this] { tray::m2_2_Click(app_); };
  m5->onClick = [this] { m5_Click(); };
}

}  // namespace somorea
