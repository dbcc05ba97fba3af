// The window-system layer: everything the program needs of the desktop, in its own terms.
// Backends: platform/qt (the real desktop on Linux), platform/win32 (the native Windows program)
// and platform/sim (a simulated desktop for behaviour tests).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/tray_icon_data.h"
#include "platform/types.h"
#include "platform/ui_text.h"
#include "platform/windows.h"

namespace somorea::platform {

// A file that cannot be read as a picture.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture whose own size is more than can be decoded safely.
class PictureTooLarge : public PictureError {
 public:
  PictureTooLarge(int width, int height)
      : PictureError("picture too large to decode"), width(width), height(height) {}
  int width;
  int height;
};

// Message box styles.
inline constexpr int kMessageBoxSystemModal = 4096;  // OK button only, no icon
inline constexpr int kMessageBoxCritical = 16;       // OK button, error icon

class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual float twipsPerPixelX() const = 0;
  virtual float twipsPerPixelY() const = 0;
  // The pointer in screen pixels.
  virtual Point cursorPosition() = 0;
  // The size of the screen's work area in pixels: the primary screen less its panels.
  virtual PixelSize availableArea() const = 0;

  // The process's current directory as a full path, and the path separator.
  virtual std::string currentDirectory() const = 0;
  virtual char pathSeparator() const = 0;

  // The picture in a file, upright as its orientation tag says; "" gives an empty picture.
  // Where it is never shown larger than FitInside(its own size, shownWithin), the backend may
  // decode and keep only that many pixels (an empty box: all of them); the picture still tells
  // its own size. Throws PictureError, PictureTooLarge.
  virtual Picture loadPicture(const std::string& path, PixelSize shownWithin) = 0;

  // Whether a text survives the settings file's narrow encoding (the ANSI code page on Windows;
  // UTF-8, which holds everything, elsewhere).
  virtual bool fitsSettingsFile(const std::string& /*text*/) const { return true; }

  // A whole file (at most maxBytes of it), or nothing when it cannot be read.
  virtual std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) = 0;
  // Replaces a file in one step: at every moment it holds either the old or the new content.
  // Returns "" on success, else what went wrong.
  virtual std::string replaceFile(const std::string& path, const std::string& bytes) = 0;
  // Removes what a replaceFile(path, …) cut short (the program killed while it wrote) left
  // beside the file: the backend's own temporary files, nothing else.
  virtual void removeSaveLeftovers(const std::string& path) = 0;

  // The user's own settings, kept beside every photo.ini in one file of their configuration
  // (somorea.conf): a value by section and name, both of letters, digits, '.', '_' and '-', the
  // value one line of printable ASCII. Nothing when none is kept or the file cannot be read; a
  // value that cannot be written is simply not kept.
  virtual std::optional<std::string> userSetting(const std::string& section,
                                                 const std::string& name) = 0;
  virtual void setUserSetting(const std::string& section, const std::string& name,
                              const std::string& value) = 0;

  virtual std::unique_ptr<FrameWindow> createFrame(const FrameDesign& design) = 0;
  // A timer of the program's own, not tied to a window; it starts disabled.
  virtual std::unique_ptr<Timer> createTimer() = 0;
  virtual std::unique_ptr<FormWindow> createForm(const FormDesign& design) = 0;

  // Adds (NIM_ADD) or deletes (NIM_DELETE) a tray icon. Its mouse messages reach the window
  // named by the record as mouse moves with x = message × twips per pixel, y = 0.
  virtual void notifyIcon(std::uint32_t message, const TrayIconData& data) = 0;

  // The modal file-open dialog; filter as "name|patterns|name|patterns|". Nothing on cancel.
  virtual std::optional<std::string> showOpenDialog(const std::string& filter) = 0;
  // A message box that waits for OK.
  virtual void messageBox(const std::string& text, int style, const std::string& title) = 0;
  // A fault that no window can show any more (the program is ending on the desktop's request):
  // on standard error, or where the system keeps such messages.
  virtual void logError(const std::string& text) = 0;
  // Opens a document with the desktop's program for it; false when no program took it.
  virtual bool openDocument(const std::string& path) = 0;
  // The installed program's own copy of one of its data files (help.txt), when there is one.
  virtual std::optional<std::string> installedFile(const std::string& name) const = 0;
  // A text in a small read-only window of its own, in a font that has Japanese.
  virtual void showText(const std::string& title, const std::string& text) = 0;
  // A text of the interface in the user's language: the Japanese source in a Japanese session,
  // else its English translation (the source where it has none).
  virtual std::string text(UiText text) const = 0;
  // Whether the desktop starts the program when the user logs in (an autostart entry, a
  // shortcut in the Startup folder), and making it so or not: "" on success, else what went
  // wrong, with nothing changed.
  virtual bool startsAtLogIn() const = 0;
  virtual std::string setStartAtLogIn(bool on) = 0;

  // A later start handed this copy its request; stamp is what that start sent of its moment on
  // the window system's clock ("" for nothing). A window the request brings to the front takes
  // the focus on that start's account, as the desktop would give it to the start itself.
  virtual void laterStart(const std::string& stamp) = 0;

  // No window of the program is left: the process ends with this exit code once the running
  // handler returns, and at once from inside a message box's wait.
  virtual void endProcess(int exitCode) = 0;

  // The desktop asks the program to end: session end, SIGTERM, SIGINT, SIGHUP. Each request
  // reaches the program, also one while the end or a fault waits on its message box.
  std::function<void()> onEndRequest;
  // A handler failed with an error nobody caught: the program's fault sequence (App::Fault).
  std::function<void(std::exception_ptr error)> onFault;
};

}  // namespace somorea::platform
