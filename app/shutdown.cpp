// The shut-down sequence.
#include "app/app.h"

namespace somorea {

void App::Form_QueryUnload(std::int16_t& /*cancel*/, std::int16_t unloadMode) {
  // The program still ends in order when the write fails.
  const std::string error = SaveLayout();
  if (!error.empty()) {
    const std::string message =
        platform::FillIn(desktop.text(platform::Ui("app", "配置を保存できませんでした。\n%1\n%2")),
                         {photoIniPath(), error});
    if (unloadMode == vbAppWindows) {
      desktop.logError(message);
    } else {
      desktop.messageBox(message, platform::kMessageBoxCritical, desktop.text(kProgramTitle));
    }
  }
  UnloadFrames();
  RemoveTrayIcon();
}

}  // namespace somorea
