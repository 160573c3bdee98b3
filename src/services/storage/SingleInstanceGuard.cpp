#include "storage/SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "corvanta.services.instance")

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kActivated = QByteArrayLiteral("activated\n");

/// One server name per directory, however it was written on the command line.
QString serverNameFor(const QString& dataDirectory)
{
    const QFileInfo info(dataDirectory);
    const QString canonical
        = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    return QStringLiteral("corvanta-")
        + QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& dataDirectory, QObject* parent)
    : QObject(parent)
    , m_dataDirectory(dataDirectory)
    , m_serverName(serverNameFor(dataDirectory))
    , m_lock(QDir(dataDirectory).filePath(QString::fromLatin1(kLockFileName)))
{
    QDir().mkpath(dataDirectory);
    // The lock is held for the whole run; Qt removes a lock left by a crashed copy (its process is gone).
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError) {
            m_first = false;
            return;
        }
        qCWarning(lcInstance) << "[instance] cannot create the lock file in" << dataDirectory
                              << "; other copies over it are not detected";
        return;
    }
    m_server = std::make_unique<QLocalServer>();
    // A socket left by a crashed first copy would refuse the name; the lock says it is ours now.
    QLocalServer::removeServer(m_serverName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        qCWarning(lcInstance) << "[instance] later starts cannot reach this one:" << m_server->errorString();
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstanceGuard::answer);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

void SingleInstanceGuard::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Anything but the one request is ignored: any local program of this user can connect.
            if (!socket->canReadLine())
                return;
            if (socket->readLine(64) == kActivate) {
                emit activationRequested();
                socket->write(kActivated);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstanceGuard::activateFirst()
{
    if (m_first)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kAnswerTimeoutMs))
        return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs))
            return false;
    }
    return socket.readLine(64) == kActivated;
}

QString SingleInstanceGuard::alreadyRunningMessage(bool activated) const
{
    const QString directory = QDir::toNativeSeparators(QFileInfo(m_dataDirectory).absoluteFilePath());
    if (activated)
        return QStringLiteral("科梵达已在运行（数据目录：%1），已切换到它的窗口。").arg(directory);
    qint64 pid = 0;
    QString host;
    QString application;
    const QString owner
        = m_lock.getLockInfo(&pid, &host, &application) ? QStringLiteral("，进程 %1").arg(pid) : QString();
    return QStringLiteral("科梵达已在运行（数据目录：%1%2），同一数据目录只能打开一个程序。")
        .arg(directory, owner);
}

} // namespace corvanta
