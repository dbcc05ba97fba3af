#include "platform/qt/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace somorea::platform::qt {

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr int kConnectTimeoutMs = 1000;

// A socket of this user alone: in the user's runtime directory where there is one, named by the
// user and a digest of the start directory.
QString SocketPath(const std::string& startDir) {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(startDir), QCryptographicHash::Sha256)
          .toHex()
          .left(24);
  return dir + "/somorea-" + QString::number(::getuid()) + "-" + QString::fromLatin1(digest);
}

bool AskRunningCopy(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(kShowRequest);
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  return true;
}

}  // namespace

struct SingleInstance::Impl {
  QString path;
  QLocalServer server;
};

SingleInstance::SingleInstance(const std::string& startDir) : impl_(std::make_unique<Impl>()) {
  impl_->path = SocketPath(startDir);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver() { return AskRunningCopy(impl_->path); }

void SingleInstance::listen(std::function<void()> onShowRequest) {
  QLocalServer& server = impl_->server;
  server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server.listen(impl_->path)) {
    // Nobody answered a moment ago, so the socket was left by a copy that did not end in order.
    QLocalServer::removeServer(impl_->path);
    if (!server.listen(impl_->path)) return;
  }
  QObject::connect(
      &server, &QLocalServer::newConnection, &server,
      [&server, onShowRequest = std::move(onShowRequest)] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
          QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, onShowRequest] {
            // Only the one request this socket serves.
            if (socket->readAll().startsWith("show")) onShowRequest();
          });
          QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
      });
}

}  // namespace somorea::platform::qt
