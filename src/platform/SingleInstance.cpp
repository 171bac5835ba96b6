#include "SingleInstance.h"

#include "OpenRequestMessage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace halvane {

namespace {

using std::chrono::milliseconds;

// How often a launch looks again for a primary that holds the lock but is not listening yet.
constexpr milliseconds retryInterval{20};

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::max<qint64>(1, deadline.remainingTime()));
}

// The folder is private already; this also refuses a peer of another user in case the socket was
// reached some other way (root, a shared mount).
bool isPeerOfThisUser(const QLocalSocket& socket) {
#if defined(SO_PEERCRED)
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::getuid();
#else
    uid_t peerUid = 0;
    gid_t peerGid = 0;
    if (::getpeereid(int(socket.socketDescriptor()), &peerUid, &peerGid) != 0) {
        return false;
    }
    return peerUid == ::getuid();
#endif
}

bool writeAll(QLocalSocket& socket, const QByteArray& bytes, const QDeadlineTimer& deadline) {
    if (socket.write(bytes) != bytes.size()) {
        return false;
    }
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(remainingMs(deadline))) {
            return false;
        }
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(const QString& privateDirectory, QObject* parent)
    : QObject(parent)
    , m_socketPath(QDir(privateDirectory).filePath(QStringLiteral("instance.socket")))
    , m_lock(QDir(privateDirectory).filePath(QStringLiteral("instance.lock"))) {}

SingleInstance::~SingleInstance() {
    if (m_server) {
        m_server->close(); // removes the socket file before the lock is released
    }
}

SingleInstance::Outcome SingleInstance::start(const QStringList& paths, milliseconds timeout) {
    const QList<QByteArray> messages = OpenRequestMessage::encode(absolutePaths(paths, QDir::currentPath()));
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        if (forwardToPrimary(messages, deadline)) {
            return Outcome::forwarded;
        }
        const ExclusiveFileLock::Outcome locking = m_lock.tryLock();
        if (locking == ExclusiveFileLock::Outcome::locked) {
            return listenAsPrimary() ? Outcome::primary : Outcome::unavailable;
        }
        if (locking == ExclusiveFileLock::Outcome::failed) {
            m_errorMessage = QStringLiteral("Cannot take the single-instance lock in %1")
                                 .arg(QFileInfo(m_socketPath).absolutePath());
            return Outcome::unavailable;
        }
        if (deadline.hasExpired()) {
            m_errorMessage = QStringLiteral("The running instance did not answer on %1").arg(m_socketPath);
            return Outcome::unavailable;
        }
        // Another launch holds the lock and is about to listen.
        QThread::msleep(retryInterval.count());
    }
}

bool SingleInstance::forwardToPrimary(const QList<QByteArray>& messages, const QDeadlineTimer& deadline) {
    for (qsizetype index = 0; index < messages.size(); ++index) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (!socket.waitForConnected(remainingMs(deadline))) {
            // Nobody listens (no primary, or a stale socket). Once the first message went through,
            // a failure here cannot be undone by becoming primary: report it as delivered so far.
            return index > 0;
        }
        const bool written = writeAll(socket, messages.at(index), deadline);
        socket.disconnectFromServer();
        if (!written) {
            return index > 0;
        }
    }
    return true;
}

bool SingleInstance::listenAsPrimary() {
    // Holding the lock proves that no live primary owns the socket file: a file left there is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_errorMessage = QStringLiteral("Cannot listen on %1: %2").arg(m_socketPath, m_server->errorString());
        m_server.reset();
        m_lock.unlock();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_openConnectionCount >= maxOpenConnections || !isPeerOfThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void SingleInstance::serve(QLocalSocket* socket) {
    ++m_openConnectionCount;
    connect(socket, &QObject::destroyed, this, [this] { --m_openConnectionCount; });
    // Qt buffers no more than this ahead of our reads, so a flood costs bounded memory.
    socket->setReadBufferSize(64 * 1024);

    // What arrived so far; owned by the connections below, which die with the socket.
    struct Incoming {
        QByteArray received;
        bool isFinished = false;
    };
    const auto incoming = std::make_shared<Incoming>();
    const auto drop = [socket, incoming] {
        incoming->isFinished = true;
        socket->abort();
        socket->deleteLater();
    };

    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, drop);
    timer->start(m_receiveTimeout);

    connect(socket, &QLocalSocket::disconnected, socket, drop);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, incoming, drop] {
        if (incoming->isFinished) {
            return;
        }
        QByteArray& received = incoming->received;
        constexpr qint64 largestMessage =
            OpenRequestMessage::headerBytes + qint64(OpenRequestMessage::maxPayloadBytes);
        // One byte more than the largest message is enough to tell that a message is too long.
        received.append(socket->read(largestMessage + 1 - received.size()));
        if (received.size() < OpenRequestMessage::headerBytes) {
            const qsizetype tagBytesSoFar =
                std::min<qsizetype>(received.size(), qsizetype(sizeof(OpenRequestMessage::tag) - 1));
            if (!QByteArrayView(OpenRequestMessage::tag)
                     .startsWith(QByteArrayView(received).first(tagBytesSoFar))) {
                drop();
            }
            return;
        }
        // The header alone tells an oversized message: it is refused before its payload is read.
        const qint64 payloadBytes = OpenRequestMessage::announcedPayloadBytes(received);
        if (payloadBytes < 0 || payloadBytes > qint64(OpenRequestMessage::maxPayloadBytes) ||
            received.size() > OpenRequestMessage::headerBytes + payloadBytes) {
            drop();
            return;
        }
        if (received.size() < OpenRequestMessage::headerBytes + payloadBytes) {
            return;
        }
        const OpenRequestMessage::Decoded decoded = OpenRequestMessage::decode(received);
        drop();
        if (decoded.isValid) {
            Q_EMIT filesReceived(decoded.paths);
        }
    });
}

bool SingleInstance::isPrimary() const {
    return m_server != nullptr && m_server->isListening();
}

QString SingleInstance::socketPath() const {
    return m_socketPath;
}

QString SingleInstance::errorMessage() const {
    return m_errorMessage;
}

void SingleInstance::setReceiveTimeout(milliseconds timeout) {
    m_receiveTimeout = timeout;
}

QStringList SingleInstance::absolutePaths(const QStringList& paths, const QString& workingDirectory) {
    const QDir base(workingDirectory);
    QString folder = base.absolutePath();
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    QStringList absolute;
    absolute.reserve(paths.size());
    for (const QString& path : paths) {
        // An empty argument names no file. The rest is kept as written (no lexical "..": a
        // symbolic link before it would change what the path means).
        if (path.isEmpty()) {
            continue;
        }
        // Qt takes a name starting with ":" for one of its resources and leaves it as it is; on
        // disk it is an ordinary name in the working folder (and the receiver refuses a message
        // holding a path that is not absolute, which would lose every file of the launch).
        absolute.append(path.startsWith(u':') ? folder + path : base.absoluteFilePath(path));
    }
    return absolute;
}

} // namespace halvane
