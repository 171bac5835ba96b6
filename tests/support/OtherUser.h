#pragma once

// Running a program as another user, for tests that run as root and need file permissions to apply.
// Such a user reaches nothing of a clone that sits in a private folder (a home folder, a private
// temporary folder), not even the programs built there: so the program runs from a copy in a folder
// made for it, beside the files it must reach. Our programs link our own libraries statically and
// only system libraries dynamically, so the copy runs on its own.

#include "support/Result.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace halvane {

/// The other user: nobody, who owns none of the test's files.
inline constexpr uid_t otherUserId = 65534;
/// The other user's own group (nogroup).
inline constexpr gid_t otherUserGroupId = 65534;

/// Why this process cannot start one as another user, or an empty text when it can: only root may
/// change the user of a child.
inline QString whyNoOtherUser() {
    return ::geteuid() == 0 ? QString()
                            : QStringLiteral("not running as root: cannot start a process as another user");
}

/// Turns the calling process into the other user, leaving root's supplementary groups behind (they
/// would still open every file of group root to it). Meant for a child between fork and exec, so it
/// makes only async-signal-safe calls. False when the kernel refused.
inline bool becomeOtherUser() noexcept {
    return ::setgroups(0, nullptr) == 0 && ::setgid(otherUserGroupId) == 0 && ::setuid(otherUserId) == 0;
}

/// Asks a child process of the other user whether it may access `path` as `mode` (R_OK, W_OK, X_OK,
/// combined as for access()); the error says what it cannot do and why, e.g. "nobody cannot execute
/// /tmp/x/halvane: Permission denied".
inline Result<Done, QString> otherUserMay(int mode, const QString& path) {
    const QByteArray encodedPath = QFile::encodeName(path);
    constexpr int cannotBecomeOtherUser = 255;
    const pid_t child = ::fork();
    if (child == 0) {
        if (!becomeOtherUser()) {
            ::_exit(cannotBecomeOtherUser);
        }
        // Error numbers are small: the exit status carries them whole.
        ::_exit(::access(encodedPath.constData(), mode) == 0 ? 0 : errno);
    }
    if (child < 0) {
        return QStringLiteral("cannot start a process to check %1: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return QStringLiteral("lost the process checking %1").arg(path);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == cannotBecomeOtherUser) {
        return QStringLiteral("cannot become nobody to check %1").arg(path);
    }
    if (WEXITSTATUS(status) == 0) {
        return Done{};
    }
    QStringList verbs;
    if (mode & R_OK) {
        verbs << QStringLiteral("read");
    }
    if (mode & W_OK) {
        verbs << QStringLiteral("write");
    }
    if (mode & X_OK) {
        verbs << (QFileInfo(path).isDir() ? QStringLiteral("enter") : QStringLiteral("execute"));
    }
    return QStringLiteral("nobody cannot %1 %2: %3")
        .arg(verbs.isEmpty() ? QStringLiteral("reach") : verbs.join(QStringLiteral(" or ")), path,
             QString::fromLocal8Bit(std::strerror(WEXITSTATUS(status))));
}

/// A fresh folder under /tmp that the other user may enter and list, holding a copy of one program
/// and whatever files the test writes there. It is removed with everything in it when it goes.
class OtherUserStage {
public:
    /// Makes the folder and copies `program` into it, then checks as the other user that the folder
    /// can be entered and the copy executed. /tmp rather than the user's temporary folder, which
    /// may itself sit in a private folder.
    static Result<OtherUserStage, QString> prepare(const QString& program) {
        OtherUserStage stage;
        if (!stage.m_folder.isValid()) {
            return QStringLiteral("cannot make a folder under /tmp: %1").arg(stage.m_folder.errorString());
        }
        constexpr QFile::Permissions openToAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther;
        if (!QFile::setPermissions(stage.folder(), openToAll)) {
            return QStringLiteral("cannot open %1 to other users").arg(stage.folder());
        }
        const QString copy = stage.filePath(QFileInfo(program).fileName());
        if (!QFile::copy(program, copy)) {
            return QStringLiteral("cannot copy %1 to %2").arg(program, copy);
        }
        // The build may have made it for its owner alone (umask 077).
        if (!QFile::setPermissions(copy, openToAll)) {
            return QStringLiteral("cannot make %1 executable for other users").arg(copy);
        }
        for (const QString& path : {stage.folder(), copy}) {
            const Result<Done, QString> reached = otherUserMay(X_OK, path);
            if (!reached) {
                return reached.error();
            }
        }
        stage.m_program = copy;
        return stage;
    }

    /// The folder.
    QString folder() const { return m_folder.path(); }
    /// The path of `name` in the folder.
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    /// The copy of the program.
    QString program() const { return m_program; }

    /// Writes `bytes` to `name` in the folder (at filePath(name)), owned by this user.
    Result<Done, QString> writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        }
        return Done{};
    }

private:
    OtherUserStage()
        : m_folder(QStringLiteral("/tmp/halvane-other-user-XXXXXX")) {}

    QTemporaryDir m_folder;
    QString m_program;
};

} // namespace halvane
