#include "gui/single_instance.h"

#include <system_error>
#include <utility>

#include <QCryptographicHash>
#include <QLocalSocket>

#include "app/settings/data_directory.h"
#include "gui/design_name.h"

namespace gui {
namespace {

// Long enough for a copy busy with a blocking request on its window thread
// to get back to its events; short enough not to keep the user waiting.
constexpr int kAnswerMilliseconds = 5000;

QString NativePath(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

// Short and without slashes, so that the platform puts the socket in its
// own place; the same directory reached another way gives the same name.
QString ServerName(const std::filesystem::path& data_directory) {
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(data_directory, error);
  if (error) canonical = std::filesystem::absolute(data_directory, error);
  const QByteArray digest =
      QCryptographicHash::hash(NativePath(canonical).toUtf8(), QCryptographicHash::Sha256);
  return QStringLiteral("itempack-") + QString::fromLatin1(digest.toHex().left(16));
}

}  // namespace

SingleInstance::SingleInstance(const app::DataFiles& files)
    : data_directory_(files.directory),
      lock_path_(files.state_folder / "itempack.lock"),
      server_name_(ServerName(files.directory)),
      lock_(NativePath(lock_path_)) {
  // Held for the program's life, so its age says nothing; a lock whose
  // process is gone is still taken over.
  lock_.setStaleLockTime(0);
}

SingleInstance::Outcome SingleInstance::Claim() {
  std::error_code error;
  std::filesystem::create_directories(lock_path_.parent_path(), error);
  // A lock left by a copy that crashed is taken over here.
  if (lock_.tryLock(0)) {
    Listen();
    return Outcome::kFirst;
  }
  if (lock_.error() != QLockFile::LockFailedError) return Outcome::kFirst;
  return AskRunningCopy();
}

void SingleInstance::OnShowRequested(std::function<void()> show) { show_ = std::move(show); }

QString SingleInstance::SilentMessage() const {
  const QString text = Utf8(
      "程序已在运行（数据文件夹 %1），但没有应答，可能仍在启动或已无响应。"
      "请稍后再试，或结束它后重新启动。");
  return text.arg(NativePath(data_directory_));
}

void SingleInstance::Listen() {
  // Only the lock's holder listens, so a socket left behind is a crashed copy's.
  QLocalServer::removeServer(server_name_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (show_) show_();
      // The answer comes after the window was shown, so it means just that.
      socket->write("1");
      socket->disconnectFromServer();
    }
  });
  // Without a socket later starts say that no copy answers, which is the truth.
  server_.listen(server_name_);
}

SingleInstance::Outcome SingleInstance::AskRunningCopy() const {
  QLocalSocket socket;
  socket.connectToServer(server_name_);
  if (!socket.waitForConnected(kAnswerMilliseconds)) return Outcome::kOtherSilent;
  const bool answered = socket.bytesAvailable() > 0 || socket.waitForReadyRead(kAnswerMilliseconds);
  return answered ? Outcome::kOtherShown : Outcome::kOtherSilent;
}

}  // namespace gui
