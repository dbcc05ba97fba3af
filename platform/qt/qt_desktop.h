// The window-system layer on Qt 6 Widgets.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/desktop.h"

class QAbstractItemView;
class QFileDialog;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;

namespace somorea::platform::qt {

class QtFormWindow;
class PointerTracker;

class QtDesktop : public QObject, public Desktop {
 public:
  QtDesktop();
  ~QtDesktop() override;

  float twipsPerPixelX() const override { return twipsPerPixelX_; }
  float twipsPerPixelY() const override { return twipsPerPixelY_; }
  Point cursorPosition() override;
  PixelSize availableArea() const override;
  std::string currentDirectory() const override;
  char pathSeparator() const override { return '/'; }
  Picture loadPicture(const std::string& path, PixelSize shownWithin) override;
  std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) override;
  std::string replaceFile(const std::string& path, const std::string& bytes) override;
  std::unique_ptr<FrameWindow> createFrame(const FrameDesign& design) override;
  std::unique_ptr<FormWindow> createForm(const FormDesign& design) override;
  void notifyIcon(std::uint32_t message, const TrayIconData& data) override;
  std::optional<std::string> showOpenDialog(const std::string& filter) override;
  void messageBox(const std::string& text, int style, const std::string& title) override;
  void openDocument(const std::string& path) override;
  void endProcess() override;

  // Forms register themselves so that tray messages find the window named by the record.
  void registerForm(WindowHandle handle, QtFormWindow* form) { forms_[handle] = form; }
  void unregisterForm(WindowHandle handle) { forms_.erase(handle); }
  IconHandle registerIcon(const QIcon& icon);
  // Twips to whole device pixels and back.
  int toPixelsX(Twips twips) const;
  int toPixelsY(Twips twips) const;
  Twips toTwipsX(int pixels) const;
  Twips toTwipsY(int pixels) const;

  // Whether the tray icon's context menu is open or opening.
  bool trayShowsMenu() const;

  // The folder that the file dialog starts in next time: that of the photo chosen last, in the
  // dialog or by a drop.
  void rememberPhotoFolder(const QString& file);

  void requestEnd();
  bool ending() const { return ending_; }

 private:
  void deliverTrayMessage(WindowHandle hWnd, int mouseMessage);
  // The icon's context menu: the window's pop-up-only menu, its items shared.
  void fillTrayMenu(QMenu& trayMenu, WindowHandle hWnd);

  // A decoded picture by the file it came from: the path, and the size, times and inode that
  // tell whether the file is still the one decoded. Held weakly, so that a second load of an
  // unchanged file shares the first picture while anything still shows it, and nothing more.
  using PictureKey = std::tuple<std::string, long long, long long, long long, unsigned long long,
                                unsigned long long>;
  std::map<PictureKey, std::weak_ptr<const PictureData>> pictures_;
  // The file-open dialog, made on first use and hidden between uses: closing and destroying
  // one on every choice (its settings saved to disk, its threads ended) lies between the
  // user's choice and the photo. Owned by its parent window, or deleted with the desktop.
  QPointer<QFileDialog> openDialog_;
  QPointer<QLineEdit> openDialogName_;
  QPointer<QAbstractItemView> openDialogList_;

  float twipsPerPixelX_ = 15;
  float twipsPerPixelY_ = 15;
  std::map<WindowHandle, QtFormWindow*> forms_;
  std::map<IconHandle, QIcon> icons_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<QSystemTrayIcon>> trayIcons_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, QPointer<QMenu>> trayMenus_;
  bool trayMenuOpening_ = false;
  bool ending_ = false;
  std::unique_ptr<PointerTracker> pointer_;  // made on the first hover tick
};

}  // namespace somorea::platform::qt
