// The window-system layer on plain Win32: geometry in twips over the screen's DPI, pictures
// through the system's decoder, the settings file in the ANSI code page.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_picture.h"

namespace somorea::platform::win32 {

class Win32FormWindow;
class Win32TextWindow;

// Window classes of the program's windows.
inline constexpr const wchar_t* kFrameClass = L"SomoreaFrame";
inline constexpr const wchar_t* kFormClass = L"SomoreaForm";
inline constexpr const wchar_t* kPreviewClass = L"SomoreaPreview";

class Win32Desktop : public Desktop {
 public:
  explicit Win32Desktop(HINSTANCE instance);
  ~Win32Desktop() override;

  float twipsPerPixelX() const override { return twipsPerPixelX_; }
  float twipsPerPixelY() const override { return twipsPerPixelY_; }
  Point cursorPosition() override;
  PixelSize availableArea() const override;
  std::string currentDirectory() const override;
  char pathSeparator() const override { return '\\'; }
  Picture loadPicture(const std::string& path, PixelSize shownWithin) override;
  bool fitsSettingsFile(const std::string& text) const override;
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
  bool startsAtLogIn() const override;
  std::string setStartAtLogIn(bool on) override;
  // The later start has already let this copy take the foreground (AllowSetForegroundWindow).
  void laterStart(const std::string&) override {}
  void endProcess(int exitCode) override;

  // Runs the message loop until endProcess; its exit code.
  int run();
  // A handler threw: the program's fault sequence, or, with no program, the end with code 3.
  void fail(std::exception_ptr error);
  // The session ends.
  void requestEnd();
  // Brings the shown form, if any, to the front.
  void activateShownForm();
  // A message to one of the program's windows that says the shell (Explorer) started afresh
  // and knows no icon: the tray icon, when the program has one, is added again with its tip.
  // True when the message was that one.
  bool shellRestarted(HWND hwnd, UINT message);

  HINSTANCE instance() const { return instance_; }
  HICON programIcon() const { return icon_; }
  HICON smallProgramIcon() const { return smallIcon_; }
  int dpiX() const { return dpiX_; }
  int dpiY() const { return dpiY_; }
  int toPixelsX(Twips twips) const;
  int toPixelsY(Twips twips) const;
  Twips toTwipsX(int pixels) const;
  Twips toTwipsY(int pixels) const;

  void registerForm(Win32FormWindow* form) { forms_.push_back(form); }
  void unregisterForm(Win32FormWindow* form);

 private:
  // The shown form that dialogs belong to, if any.
  HWND dialogOwner() const;

  HINSTANCE instance_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  int dpiX_ = 96;
  int dpiY_ = 96;
  float twipsPerPixelX_ = 15;
  float twipsPerPixelY_ = 15;
  PictureDecoder decoder_;
  std::vector<Win32FormWindow*> forms_;
  std::unique_ptr<Win32TextWindow> textWindow_;
  UINT taskbarCreated_ = 0;
  std::optional<TrayIconData> trayIcon_;  // the icon as last added, while it is shown
};

}  // namespace somorea::platform::win32
