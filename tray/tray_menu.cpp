#include "tray/tray_menu.h"

#include "app/app.h"
#include "app/numbers.h"
#include "frames/photo_frame.h"
#include "platform/tray_icon_data.h"
#include "settings_window/form1.h"

namespace somorea::tray {

int TrayMessageNumber(float X, float Y, float twipsPerPixelX) {
  if (Y != 0 || !(twipsPerPixelX > 0)) return 0;
  // X is message × twips per pixel rounded to single precision: the quotient lies within a
  // thousandth of the message, so the nearest whole number is the message itself.
  const auto n = ToInteger32(static_cast<double>(X) / static_cast<double>(twipsPerPixelX));
  return n ? *n : 0;
}

bool OpensMenu(int message) {
  return message == platform::WM_LBUTTONDOWN || message == platform::WM_RBUTTONDOWN;
}

void StopHoverTimers(App& app) {
  // No hover timer runs while the menu is open; a frame not yet loaded is loaded, hidden, to
  // stop its timer.
  for (int n = 1; n <= kSlotCount; ++n) app.frame(n).get().StopHoverTimer();
}

void Form_MouseMove(App& app, std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
  if (!OpensMenu(TrayMessageNumber(X, Y, app.desktop.twipsPerPixelX()))) return;
  StopHoverTimers(app);
  Form1& form = app.form1().get();
  form.window().popupMenu(*form.menu);
}

void m1_Click(App& app) { app.form1().get().window().show(); }

void m4_Click(App& app) {
  app.UnloadFrames();
  app.LayoutChanged();
}

void m3_Click(App& app) {
  for (int n = 1; n <= kSlotCount; ++n) app.frame(n).get().window().setTopmost(false);
  app.form1().get().ApplyEnabledStates(EnabledEvent::kReleaseTopmost);
}

void mend_Click(App& app) { app.UnloadForm1(); }

void m2_1_Click(App& app) {
  // StartDir followed directly by the separator and the name, passed on as it is; a start
  // folder without help.txt has the installed one.
  std::string path = app.StartDir + app.desktop.pathSeparator() + kHelpFile;
  if (!app.desktop.readFile(path, 0)) {
    const auto installed = app.desktop.installedFile(kHelpFile);
    if (!installed) {
      app.desktop.messageBox(app.desktop.text(kHelpMissingText), platform::kMessageBoxCritical,
                             app.desktop.text(kHelpTitle));
      return;
    }
    path = *installed;
  }
  if (app.desktop.openDocument(path)) return;
  // No program on this desktop opens it: the program shows it itself.
  const auto text = app.desktop.readFile(path, kHelpMaxBytes);
  if (!text) {
    app.desktop.messageBox(app.desktop.text(kHelpMissingText), platform::kMessageBoxCritical,
                           app.desktop.text(kHelpTitle));
    return;
  }
  app.desktop.showText(app.desktop.text(kHelpTitle), *text);
}

void m2_2_Click(App& app) {
  std::string text = platform::FillIn(app.desktop.text(kVersionText), {SOMOREA_VERSION});
  text += '\n';
  text += SOMOREA_COPYRIGHT;
  app.desktop.messageBox(text, platform::kMessageBoxSystemModal, app.desktop.text(kVersionTitle));
}

}  // namespace somorea::tray
