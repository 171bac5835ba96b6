#pragma once

// Runs the real program, built by the test's own target: the test defines HALVANE_BINARY.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace halvane {

/// How one run of the program ended.
struct HalvaneRun {
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    /// The standard error as text.
    QString errorText() const { return QString::fromUtf8(standardError); }
};

/// Runs the program with `arguments` in `workingDirectory` (the test's own when empty), without any
/// display and with no platform chosen, as a script on a headless machine would; waits up to
/// `timeoutMs` (two minutes unless told) for it to end, and ends it when it has not.
inline HalvaneRun runHalvane(const QStringList& arguments, const QString& workingDirectory = {},
                             int timeoutMs = 120000) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) {
        process.setWorkingDirectory(workingDirectory);
    }
    process.start(QStringLiteral(HALVANE_BINARY), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "halvane did not finish within " << timeoutMs << " ms";
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "halvane did not finish normally: " << process.errorString().toStdString();
        return {};
    }
    return HalvaneRun{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace halvane
