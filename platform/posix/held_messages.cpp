#include "platform/posix/held_messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace somorea::platform::qt {

namespace {

struct HeldMessage {
  QtMsgType type;
  const char* file;  // Qt's context points at static texts
  int line;
  const char* function;
  const char* category;
  QString text;
};

// Set once, before any worker starts.
QtMessageHandler g_qtHandler = nullptr;
// The held messages, while they are held: guarded, as any thread may log.
std::mutex g_heldMutex;
std::vector<HeldMessage>* g_held = nullptr;

void HoldWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock<std::mutex> lock(g_heldMutex);
  if (!g_held) {
    lock.unlock();
    g_qtHandler(type, context, text);
    return;
  }
  if (type == QtFatalMsg) {
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    std::string platform = variable ? variable : "";
    platform = platform.substr(0, platform.find(':'));
    std::cerr << "somorea: no display to show the photos on: the window system '"
              << (platform.empty() ? "xcb" : platform)
              << "' that QT_QPA_PLATFORM names could not be opened (somorea runs on X11; on "
                 "Wayland through XWayland, with QT_QPA_PLATFORM unset)\n";
    std::_Exit(1);
  }
  g_held->push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

void HoldQtMessages() {
  {
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    if (g_held) return;
    g_held = new std::vector<HeldMessage>;
  }
  g_qtHandler = qInstallMessageHandler(HoldWhileOpening);
}

void ReleaseQtMessages() {
  // Under the lock, so that a message logged meanwhile comes after the held ones.
  const std::lock_guard<std::mutex> lock(g_heldMutex);
  if (!g_held) return;
  for (const HeldMessage& m : *g_held) {
    g_qtHandler(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
  }
  delete g_held;
  g_held = nullptr;
}

}  // namespace somorea::platform::qt
