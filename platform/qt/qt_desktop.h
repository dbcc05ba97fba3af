// The window-system layer on Qt 6 Widgets.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/posix/autostart.h"
#include "platform/qt/qt_picture.h"

class QAbstractItemView;
class QFileDialog;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;

namespace somorea::platform::qt {

class QtFormWindow;
class PointerTracker;
class HoverClock;
class PicturePrefetch;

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
  void removeSaveLeftovers(const std::string& path) override;
  std::optional<std::string> userSetting(const std::string& section,
                                         const std::string& name) override;
  void setUserSetting(const std::string& section, const std::string& name,
                      const std::string& value) override;
  std::unique_ptr<FrameWindow> createFrame(const FrameDesign& design) override;
  std::unique_ptr<FormWindow> createForm(const FormDesign& design) override;
  std::unique_ptr<Timer> createTimer() override;
  void notifyIcon(std::uint32_t message, const TrayIconData& data) override;
  std::optional<std::string> showOpenDialog(const std::string& filter) override;
  void messageBox(const std::string& text, int style, const std::string& title) override;
  void logError(const std::string& text) override;
  bool openDocument(const std::string& path) override;
  std::optional<std::string> installedFile(const std::string& name) const override;
  void showText(const std::string& title, const std::string& text) override;
  std::string text(UiText text) const override;
  bool startsAtLogIn() const override { return AutostartEntryPresent(); }
  std::string setStartAtLogIn(bool on) override { return SetAutostartEntry(on); }
  void laterStart(const std::string& stamp) override;
  void endProcess(int exitCode) override;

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
  // The X server time of the later start being answered, taken once; 0 for none.
  std::uint32_t takeStartTime() { return std::exchange(startTime_, 0); }

  // Starts decoding these picture files, each for a use within its size, on other threads;
  // loadPicture takes what they decoded while the file is unchanged. endPrefetch lets go of
  // whatever was not taken.
  void prefetchPictures(const std::vector<std::pair<std::string, PixelSize>>& pictures);
  void endPrefetch();

  // The frames' hover timers run on it.
  HoverClock& hoverClock() { return *hoverClock_; }

  // The pointer may have moved in a way that the pointer tracker does not hear of.
  void pointerMayHaveMoved();

  // The folder that the file dialog starts in next time: that of the photo chosen last, in the
  // dialog or by a drop.
  void rememberPhotoFolder(const QString& file);

  // The desktop asks the program to end (a signal, the session's end).
  void requestEnd();
  // A handler failed: the program's fault sequence, or, with no program, the end with code 3.
  void fail(std::exception_ptr error);

 private:
  void deliverTrayMessage(WindowHandle hWnd, int mouseMessage);
  // The icon's context menu: the window's pop-up-only menu, its items shared.
  void fillTrayMenu(QMenu& trayMenu, WindowHandle hWnd);
  // The icon goes, and its menu with it.
  void removeTrayIcon(const std::pair<std::uint32_t, std::uint32_t>& key);
  // The icon's clicks reach the window as its messages, and it gets its menu.
  void reportTrayClicks(QSystemTrayIcon& icon, const std::pair<std::uint32_t, std::uint32_t>& key,
                        WindowHandle hWnd);

  // A decoded picture by the file it came from: the path, and the size, times and inode that
  // tell whether the file is still the one decoded. Held weakly, so that a second load of an
  // unchanged file shares the first picture while anything still shows it, and nothing more.
  std::map<PictureKey, std::weak_ptr<const PictureData>> pictures_;
  // The pictures of photo.ini's marked slots, decoded on other threads from the start on.
  std::unique_ptr<PicturePrefetch> prefetch_;
  // The file that the open dialog's name field names, decoded on a worker while the user has
  // yet to accept it, for the size that the load after the last choice asked for (the size the
  // next one will ask for; before any choice, none is decoded ahead).
  std::unique_ptr<PicturePrefetch> dialogPrefetch_;
  std::optional<PixelSize> choiceSize_;
  bool choiceMade_ = false;  // the next load is the one after a choice
  void expectChoice(const QString& name);
  // The file-open dialog, made on first use and hidden between uses: closing and destroying
  // one on every choice (its settings saved to disk, its threads ended) lies between the
  // user's choice and the photo. Owned by its parent window, or deleted with the desktop.
  QPointer<QFileDialog> openDialog_;
  QPointer<QLineEdit> openDialogName_;
  QPointer<QAbstractItemView> openDialogList_;
  QPointer<QWidget> textWindow_;  // showText's window, made on first use

  float twipsPerPixelX_ = 15;
  float twipsPerPixelY_ = 15;
  std::map<WindowHandle, QtFormWindow*> forms_;
  std::map<IconHandle, QIcon> icons_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<QSystemTrayIcon>> trayIcons_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, QPointer<QMenu>> trayMenus_;
  bool trayMenuOpening_ = false;
  std::uint32_t startTime_ = 0;
  std::unique_ptr<PointerTracker> pointer_;  // made on the first hover tick
  std::unique_ptr<HoverClock> hoverClock_;
};

}  // namespace somorea::platform::qt
