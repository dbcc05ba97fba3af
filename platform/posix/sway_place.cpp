#include "platform/posix/sway_place.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace somorea::platform::qt::sway {

namespace {

// The command socket's messages: the magic, the payload's length and the message's type, in
// the machine's byte order, then the payload.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kRunCommand = 0;
constexpr std::size_t kHeader = sizeof kMagic + 2 * sizeof(std::uint32_t);
// A reply longer than this is not one to a single command.
constexpr std::uint32_t kLongestReply = 4096;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

class Socket {
 public:
  ~Socket() { close(); }

  // The command's reply, or empty if sway could not be asked.
  std::string run(const std::string& command) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !open()) return {};
      std::string reply;
      if (exchange(command, reply)) return reply;
      close();  // sway restarted, or the socket broke: once more on a new one
    }
    return {};
  }

 private:
  bool open() {
    const char* path = std::getenv("SWAYSOCK");
    sockaddr_un address{};
    if (!path || !*path || std::strlen(path) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // sway answers at once; a socket left by a sway that hangs must not hang the program.
    const timeval timeout{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      close();
      return false;
    }
    return true;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool exchange(const std::string& command, std::string& reply) {
    char header[kHeader];
    std::memcpy(header, kMagic, sizeof kMagic);
    const auto length = static_cast<std::uint32_t>(command.size());
    std::memcpy(header + sizeof kMagic, &length, sizeof length);
    std::memcpy(header + sizeof kMagic + sizeof length, &kRunCommand, sizeof kRunCommand);
    if (!WriteAll(fd_, header, kHeader) || !WriteAll(fd_, command.data(), command.size())) {
      return false;
    }
    if (!ReadAll(fd_, header, kHeader) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
      return false;
    }
    std::uint32_t size = 0;
    std::memcpy(&size, header + sizeof kMagic, sizeof size);
    if (size > kLongestReply) return false;
    reply.assign(size, '\0');
    return ReadAll(fd_, reply.data(), size);
  }

  int fd_ = -1;
};

Socket& TheSocket() {
  static Socket socket;
  return socket;
}

}  // namespace

bool Available() {
  static const bool available = !TheSocket().run("nop").empty();
  return available;
}

namespace {

// Runs a command on the X window, named by its id (numbers only go into the command).
bool RunOn(std::uintptr_t window, const std::string& command) {
  if (!Available()) return false;
  const std::string reply = TheSocket().run("[id=" + std::to_string(window) + "] " + command);
  return reply.find("\"success\": true") != std::string::npos ||
         reply.find("\"success\":true") != std::string::npos;
}

}  // namespace

bool Place(std::uintptr_t window, int x, int y) {
  // "absolute": from the screen's corner, not the output's.
  return RunOn(window, "move absolute position " + std::to_string(x) + " " + std::to_string(y));
}

bool Stick(std::uintptr_t window) { return RunOn(window, "sticky enable"); }

}  // namespace somorea::platform::qt::sway
