#include "single_instance.h"

#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

namespace {

// One line each way: the second start asks, the first answers after it has
// shown its window, so a second start that exits 0 knows the window is up.
constexpr char kActivate[] = "activate\n";
constexpr char kShown[] = "shown\n";

}  // namespace

QString SingleInstance::serverNameFor(const QString& dataFolder) {
    // The same folder reached by another spelling (a symbolic link, "..")
    // must give the same name; a folder not made yet is taken as written.
    const QFileInfo info(dataFolder);
    const QString canonical = info.canonicalFilePath();
    const QString folder = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);

    QString user = qEnvironmentVariable("USER");
    user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    if (user.isEmpty()) user = QString::number(::getuid());
    // A Unix socket path is at most 107 bytes; the name lands in the temporary
    // folder, so keep it well short of that.
    return QStringLiteral("tarnel-%1-%2").arg(user.left(32), QString::fromLatin1(digest));
}

SingleInstance::SingleInstance(QString serverName, QObject* parent) : QObject(parent), name_(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::start(int timeoutMs) {
    // Two programs started at the same moment must not both decide that
    // nobody listens: the check and the listen happen under one lock file.
    QLockFile lock(QDir(QDir::tempPath()).filePath(name_ + QStringLiteral(".lock")));
    if (!lock.tryLock(timeoutMs)) {
        error_ = QStringLiteral("无法取得单实例锁：%1").arg(lock.error());
        return Outcome::Unavailable;
    }
    if (handOver(timeoutMs)) return Outcome::HandedOver;

    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Nobody answered, so a socket file still there was left by a program
        // that ended without removing it.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) {
            error_ = QStringLiteral("无法监听本地套接字 %1：%2").arg(name_, server_->errorString());
            server_.reset();
            return Outcome::Unavailable;
        }
    }
    answerNextConnections();
    return Outcome::Primary;
}

bool SingleInstance::handOver(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs)) break;
        answer += socket.readAll();
    }
    return answer == kShown;
}

void SingleInstance::answerNextConnections() {
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->canReadLine()) {
                    // A line is short; anything longer is not one of ours.
                    if (client->bytesAvailable() > 64) client->abort();
                    return;
                }
                const QByteArray line = client->readLine();
                if (line != kActivate) {
                    client->abort();
                    return;
                }
                emit activationRequested();
                client->write(kShown);
                client->flush();
                client->disconnectFromServer();
            });
        }
    });
}
