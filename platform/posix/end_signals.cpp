/*
 * Carries signals from their handler to Qt's event loop over a socket pair: the handler writes to
 * one end, and a notifier on the other runs the callback outside signal context.
 */
#include "platform/posix/end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace somorea::platform::qt {

namespace {

int g_signalFds[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Non-blocking: when the buffer is full this byte is lost, but those already waiting still wake
  // the loop.
  [[maybe_unused]] const ssize_t written = ::write(g_signalFds[0], &byte, 1);
}

}  // namespace

void WatchEndSignals(std::function<void()> onSignal) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0)
    return;
  // Owned by the application, and gone with it.
  auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
    char buffer[16];
    // Emptied first, so signals that piled up make one call.
    while (::read(g_signalFds[1], buffer, sizeof buffer) > 0) {
    }
    onSignal();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool EndSignalPending() {
  if (g_signalFds[1] < 0) return false;
  pollfd watched{g_signalFds[1], POLLIN, 0};
  // Polls without waiting or reading, so the notifier still gets the byte.
  return ::poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN);
}

}  // namespace somorea::platform::qt
