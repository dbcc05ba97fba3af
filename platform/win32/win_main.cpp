// The Windows entry point: the desktop, the program's Main, then the message loop until the
// program ends.
#include "platform/win32/win32_api.h"

#include <commctrl.h>
#include <objbase.h>

#include "app/app.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/text.h"
#include "platform/win32/ui_strings.h"
#include "platform/win32/win32_desktop.h"
#include "tray/menu_commands.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The shell's "open" verb and the file dialog expect a single-threaded apartment.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int code = 0;
  try {
    somorea::platform::win32::Win32Desktop desktop(instance);
    somorea::platform::win32::SingleInstance running(desktop, desktop.currentDirectory());
    // A copy already runs on this folder's photo.ini: it shows its settings window.
    if (!running.handOver()) {
      somorea::App app(desktop);
      if (!app.RunGuarded([&app] { app.Main(); })) {
        code = 3;
      } else {
        // A later start's request, as the Linux program answers it: the settings window comes
        // up.
        running.listen([&app, &desktop] {
          somorea::tray::AnswerRequest(app, somorea::tray::ShowRequestLine());
          desktop.activateShownForm();
        });
        code = desktop.run();
      }
    }
  } catch (const std::exception& error) {
    // A fault before the program has its state (the desktop could not be made): say so rather
    // than vanish.
    const std::string title =
        somorea::platform::win32::UiString(instance, somorea::platform::Ui("app", "ソモレア"));
    MessageBoxW(nullptr, somorea::platform::win32::Wide(error.what()).c_str(),
                somorea::platform::win32::Wide(title).c_str(),
                MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    code = 3;
  }
  CoUninitialize();
  return code;
}
