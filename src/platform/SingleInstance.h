#pragma once

#include "ExclusiveFileLock.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;

namespace halvane {

/// Keeps one running viewer per user: the first launch listens on a local socket, a later launch
/// hands its file paths to it and leaves.
///
/// The socket and a lock file live in a folder only this user can enter (see
/// privateRuntimeDirectory()); the socket file itself is made accessible to the user only, and the
/// receiver accepts a connection only from a process of the same user. The lock, held for the
/// primary's whole life, decides who may listen, so two launches racing each other never remove
/// each other's socket; the system releases the lock of a killed process, so the next launch takes
/// it over together with the socket left behind.
///
/// Only absolute file paths cross the socket (see OpenRequestMessage). A connection that sends a
/// malformed or oversized message, or nothing at all within the receive timeout, is closed and
/// forgotten; reading never blocks the event loop.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// How start() ended.
    enum class Outcome {
        primary,     ///< this process listens now; files from later launches arrive via filesReceived()
        forwarded,   ///< the paths went to the running viewer; this process should exit with status 0
        unavailable, ///< neither was possible (see errorMessage()); run on without a single instance
    };

    /// Works in `privateDirectory`, which must be a folder only this user can enter; it holds the
    /// files "instance.socket" and "instance.lock".
    explicit SingleInstance(const QString& privateDirectory, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Becomes the primary instance, or forwards `paths` to the running one. Relative paths are
    /// made absolute against this process's working folder first, so the receiver never has to
    /// interpret them. Waits at most `timeout` for a primary that holds the lock but does not
    /// listen yet (it is starting up). Call once, before the event loop runs.
    Outcome start(const QStringList& paths, std::chrono::milliseconds timeout = std::chrono::seconds(2));

    /// Whether this object listens for later launches.
    bool isPrimary() const;

    /// The full path of the socket file.
    QString socketPath() const;

    /// What went wrong when start() returned Outcome::unavailable; empty otherwise.
    QString errorMessage() const;

    /// How long a connection may take to deliver its whole message before it is closed (5 s by
    /// default). Takes effect for connections accepted afterwards.
    void setReceiveTimeout(std::chrono::milliseconds timeout);

    /// `paths` made absolute against `workingDirectory`, in order; empty names are left out. A name
    /// such as "-platform" becomes "<workingDirectory>/-platform", a file name and never an option,
    /// and one such as ":star.fits" "<workingDirectory>/:star.fits", a file and never a Qt resource.
    static QStringList absolutePaths(const QStringList& paths, const QString& workingDirectory);

    /// The most connections served at once; further ones are closed at once until one finishes.
    static constexpr int maxOpenConnections = 16;

Q_SIGNALS:
    /// The absolute file paths a later launch handed over, in its order; an empty list is a launch
    /// that named no file. Emitted on the event loop of this object's thread.
    void filesReceived(const QStringList& paths);

private:
    bool forwardToPrimary(const QList<QByteArray>& messages, const QDeadlineTimer& deadline);
    bool listenAsPrimary();
    void acceptConnections();
    void serve(QLocalSocket* socket);

    QString m_socketPath;
    ExclusiveFileLock m_lock;
    std::unique_ptr<QLocalServer> m_server;
    QString m_errorMessage;
    std::chrono::milliseconds m_receiveTimeout{std::chrono::seconds(5)};
    int m_openConnectionCount = 0;
};

} // namespace halvane
