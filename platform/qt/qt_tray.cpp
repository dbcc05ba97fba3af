// Tray icons, and their clicks delivered as the record's mouse messages.
#include <QSystemTrayIcon>
#include <cstring>

#include "platform/qt/fallback_log.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_form_window.h"

namespace somorea::platform::qt {

IconHandle QtDesktop::registerIcon(const QIcon& icon) {
  const IconHandle handle = static_cast<IconHandle>(icons_.size() + 1);
  icons_[handle] = icon;
  return handle;
}

void QtDesktop::notifyIcon(std::uint32_t message, const TrayIconData& data) {
  const auto key = std::make_pair(data.hWnd, data.uID);
  if (message == NIM_DELETE) {
    const auto it = trayIcons_.find(key);
    if (it == trayIcons_.end()) return;
    // The delete may come from inside the icon's own click (the exit command): hide it now and
    // let it go once that click is over.
    QSystemTrayIcon* icon = it->second.release();
    trayIcons_.erase(it);
    icon->hide();
    icon->deleteLater();
    return;
  }
  if (message != NIM_ADD || trayIcons_.count(key)) return;
  auto icon = std::make_unique<QSystemTrayIcon>();
  if (data.uFlags & NIF_ICON) icon->setIcon(icons_[data.hIcon]);
  if (data.uFlags & NIF_TIP) {
    icon->setToolTip(
        QString::fromUtf8(data.szTip, static_cast<int>(strnlen(data.szTip, sizeof data.szTip))));
  }
  if (data.uFlags & NIF_MESSAGE) {
    // The tray reports clicks; a left click arrives as a left press, a right click as a right
    // press, through the window's mouse-move handler as the icon's messages do.
    const WindowHandle hWnd = data.hWnd;
    QObject::connect(icon.get(), &QSystemTrayIcon::activated, this,
                     [this, hWnd](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::Trigger)
                         deliverTrayMessage(hWnd, WM_LBUTTONDOWN);
                       if (reason == QSystemTrayIcon::Context)
                         deliverTrayMessage(hWnd, WM_RBUTTONDOWN);
                     });
  }
  icon->show();
  if (FallbacksLogged() && !QSystemTrayIcon::isSystemTrayAvailable()) {
    LogFallbackOnce(QStringLiteral(
        "tray: the desktop shows no tray; a second start in the same directory shows the "
        "settings window"));
  }
  trayIcons_[key] = std::move(icon);
}

void QtDesktop::deliverTrayMessage(WindowHandle hWnd, int mouseMessage) {
  const auto form = forms_.find(hWnd);
  if (form == forms_.end()) return;
  form->second->deliverMouseMove(0, 0, toTwipsX(mouseMessage), 0);
}

}  // namespace somorea::platform::qt
