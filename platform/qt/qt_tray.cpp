// Tray icons, and their clicks delivered as the record's mouse messages.
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstring>

#include "platform/posix/fallback_log.h"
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
    removeTrayIcon(key);
    return;
  }
  if (message != NIM_ADD || trayIcons_.count(key)) return;
  auto icon = std::make_unique<QSystemTrayIcon>();
  if (data.uFlags & NIF_ICON) icon->setIcon(icons_[data.hIcon]);
  if (data.uFlags & NIF_TIP) {
    icon->setToolTip(
        QString::fromUtf8(data.szTip, static_cast<int>(strnlen(data.szTip, sizeof data.szTip))));
  }
  if (data.uFlags & NIF_MESSAGE) reportTrayClicks(*icon, key, data.hWnd);
  icon->show();
  if (FallbacksLogged() && !QSystemTrayIcon::isSystemTrayAvailable()) {
    LogFallbackOnce(QStringLiteral(
        "tray: the desktop shows no tray; a second start in the same directory shows the "
        "settings window"));
  }
  trayIcons_[key] = std::move(icon);
}

void QtDesktop::removeTrayIcon(const std::pair<std::uint32_t, std::uint32_t>& key) {
  const auto it = trayIcons_.find(key);
  if (it == trayIcons_.end()) return;
  // The delete may come from inside the icon's own click (the exit command): hide it now and
  // let it go once that click is over.
  QSystemTrayIcon* icon = it->second.release();
  trayIcons_.erase(it);
  icon->hide();
  icon->deleteLater();
  if (QMenu* menu = trayMenus_[key]) menu->deleteLater();
  trayMenus_.erase(key);
}

void QtDesktop::reportTrayClicks(QSystemTrayIcon& icon,
                                 const std::pair<std::uint32_t, std::uint32_t>& key,
                                 WindowHandle hWnd) {
  // The tray reports clicks; a left click arrives as a left press, a right click as a right
  // press, through the window's mouse-move handler as the icon's messages do.
  QObject::connect(&icon, &QSystemTrayIcon::activated, this,
                   [this, hWnd](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger)
                       deliverTrayMessage(hWnd, WM_LBUTTONDOWN);
                     if (reason == QSystemTrayIcon::Context)
                       deliverTrayMessage(hWnd, WM_RBUTTONDOWN);
                   });
  // A StatusNotifierItem host (the Xfce panel, Plasma) shows, on a right click, the icon's
  // exported context menu, or its own menu when the icon has none. So the icon has one: a copy
  // of the window's pop-up menu, the same items. An XEmbed tray's right click shows the copy
  // too. Either way the right press reaches the window as the icon's message just before the
  // copy opens, and the window's own pop-up stays closed meanwhile.
  auto* trayMenu = new QMenu;
  trayMenus_[key] = trayMenu;
  QObject::connect(trayMenu, &QMenu::aboutToShow, this, [this, trayMenu, hWnd] {
    fillTrayMenu(*trayMenu, hWnd);
    trayMenuOpening_ = true;
    deliverTrayMessage(hWnd, WM_RBUTTONDOWN);
    trayMenuOpening_ = false;
  });
  icon.setContextMenu(trayMenu);
  // The window makes its menu pop-up-only once the icon is there, before the program waits
  // for events: a host reads the menu's items before it first shows it.
  QTimer::singleShot(0, trayMenu, [this, trayMenu, hWnd] { fillTrayMenu(*trayMenu, hWnd); });
}

void QtDesktop::fillTrayMenu(QMenu& trayMenu, WindowHandle hWnd) {
  const auto form = forms_.find(hWnd);
  QMenu* menu = form == forms_.end() ? nullptr : form->second->popUpOnlyMenu();
  if (!menu || trayMenu.actions() == menu->actions()) return;
  trayMenu.clear();  // the items belong to the window's menu and stay
  trayMenu.addActions(menu->actions());
}

bool QtDesktop::trayShowsMenu() const {
  if (trayMenuOpening_) return true;
  for (const auto& [key, menu] : trayMenus_) {
    if (menu && menu->isVisible()) return true;
  }
  return false;
}

void QtDesktop::deliverTrayMessage(WindowHandle hWnd, int mouseMessage) {
  const auto form = forms_.find(hWnd);
  if (form == forms_.end()) return;
  form->second->deliverMouseMove(0, 0, toTwipsX(mouseMessage), 0);
}

}  // namespace somorea::platform::qt
