/*
 * Ties the desktop, the settings window, the five photo frames and the save timer together, and
 * takes them down again. The constructor stores how each window is made, and the window itself is
 * created at its first use. An end request normally goes to UnloadForm1, which runs
 * Form_QueryUnload and then ends the process with exitCode_. The ended_ flag, which Fault also
 * sets, keeps that sequence from running twice.
 */
#include "app/app.h"

#include <algorithm>
#include <cstring>

#include "app/photo_size.h"
#include "frames/photo_frame.h"
#include "settings_window/form1.h"

namespace somorea {

App::App(platform::Desktop& d) : desktop(d) {
  form1_ = std::make_unique<Loadable<Form1>>([this] { return std::make_unique<Form1>(*this); },
                                             [](Form1& f) { f.Form_Load(); });
  for (int n = 1; n <= kSlotCount; ++n) {
    // n is captured by value, so each loader keeps its own slot number: frames_[0] makes slot 1,
    // frames_[4] slot 5.
    frames_[n - 1] = std::make_unique<Loadable<PhotoFrame>>(
        [this, n] { return std::make_unique<PhotoFrame>(*this, n); });
  }
  desktop.onEndRequest = [this] {
    // Asked again while the end or a fault waits for OK on its message box: the program ends
    // now.
    if (ended_) {
      desktop.endProcess(exitCode_);
      return;
    }
    UnloadForm1(vbAppWindows);
  };
  desktop.onFault = [this](std::exception_ptr error) { Fault(error); };
  saveTimer_ = desktop.createTimer();
  saveTimer_->setInterval(kEarlySaveDelay);
  saveTimer_->onTimer = [this] { SaveTimer_Timer(); };
}

App::~App() {
  // Both handlers capture this, and the desktop is only referenced here, so they are cleared
  // before the members go.
  desktop.onEndRequest = nullptr;
  desktop.onFault = nullptr;
  // Frames first: their handlers refer to Form1.
  for (auto& f : frames_) f->Unload();
  form1_->Unload();
}

Loadable<PhotoFrame>& App::frame(int slot) {
  if (!IsSlot(slot)) throw std::out_of_range("slot number outside 1 to 5");
  return *frames_[static_cast<std::size_t>(slot - 1)];
}

std::string App::photoIniPath() const {
  std::string path = StartDir;
  if (path.empty() || path.back() != desktop.pathSeparator()) path += desktop.pathSeparator();
  return path + "photo.ini";
}

platform::PixelSize App::HangingSizeOf(const platform::Picture& picture) const {
  if (!picture) return {};
  return HangingSize(picture->ownSize(), desktop.twipsPerPixelX(), desktop.twipsPerPixelY(),
                     desktop.availableArea());
}

void App::AddTrayIcon(platform::WindowHandle hWnd, platform::IconHandle hIcon,
                      const std::string& tip) {
  TrayIconData.cbSize = sizeof(platform::TrayIconData);
  TrayIconData.hIcon = hIcon;
  TrayIconData.hWnd = hWnd;
  std::memset(TrayIconData.szTip, 0, sizeof TrayIconData.szTip);
  // At most size - 1 bytes are copied into the zeroed field, so a longer tip is cut and still ends
  // in a zero.
  std::memcpy(TrayIconData.szTip, tip.data(), std::min(tip.size(), sizeof TrayIconData.szTip - 1));
  TrayIconData.uCallbackMessage = platform::WM_MOUSEMOVE;
  TrayIconData.uFlags = platform::NIF_MESSAGE | platform::NIF_ICON | platform::NIF_TIP;
  TrayIconData.uID = 1;
  desktop.notifyIcon(platform::NIM_ADD, TrayIconData);
}

void App::RemoveTrayIcon() { desktop.notifyIcon(platform::NIM_DELETE, TrayIconData); }

void App::UnloadFrames() {
  for (auto& f : frames_) f->Unload();
}

void App::UnloadForm1(std::int16_t unloadMode) {
  if (ended_) return;
  // Set before Form_QueryUnload: an end request arriving while its message box waits then ends the
  // process at once instead of starting a second unload.
  ended_ = true;
  saveTimer_->setEnabled(false);
  std::int16_t cancel = 0;
  Form_QueryUnload(cancel, unloadMode);
  // The unload is never refused. The window itself goes with the process: this may run inside
  // one of its own handlers.
  if (Form1* form = form1_->ifLoaded()) form->window().hide();
  desktop.endProcess(exitCode_);
}

}  // namespace somorea
