// A viewer that keeps changing its windows, for the kill test: the real application shell, the real
// session capture and the real autosave (with a short schedule), driven by a seeded sequence of
// changes. Before each change is made, the session it leads to is appended to a log (one line of
// base64 JSON per state, written straight to the kernel so a kill cannot lose it); the next change
// waits until the autosave has stored the capture taken after this one. So at any moment the
// recovery file must hold the last logged state or the one before it.
//
// Usage: RecoveryKillDriver STORAGE_FOLDER LOG_FILE SEED
#include "RecoveryKillDriverChanges.h"

#include "app/CrashRecovery.h"
#include "app/HalvaneApplication.h"
#include "app/OpenWindowsSession.h"
#include "session/SessionJson.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <random>

using namespace halvane;

namespace {

void fail(const QString& message) {
    std::fprintf(stderr, "RecoveryKillDriver: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(3);
}

class Driver : public QObject {
public:
    Driver(HalvaneApplication& viewer, const QString& storage, CrashRecovery& recovery, QFile& log,
           unsigned seed)
        : m_viewer(viewer)
        , m_folder(storage)
        , m_recovery(recovery)
        , m_log(log)
        , m_random(seed) {
        connect(m_recovery.autosave(), &RecoveryAutosave::captureStored, this, [this](quint64 number) {
            if (m_awaitedCapture && number >= *m_awaitedCapture) {
                m_awaitedCapture.reset();
                m_watchdog.stop();
                QTimer::singleShot(0, this, [this] { step(); });
            }
        });
        connect(m_recovery.autosave(), &RecoveryAutosave::storeFailed, this,
                [](const QString& message) { fail(u"the recovery file was not stored: " + message); });
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, [this] {
            fail(QStringLiteral("change %1 never reached the recovery file").arg(m_stateNumber));
        });
    }

    /// Logs the state the viewer shows now (the first window) and waits for it to be stored.
    void begin() { expect(); }

private:
    void step() {
        ++m_stateNumber;
        const std::optional<SessionDocument> predicted =
            makeSeededChange(m_viewer, m_folder, m_random, m_stateNumber);
        if (predicted && captureOpenWindows(m_viewer, m_folder) != predicted) {
            fail(QStringLiteral("change %1 did not show in the capture as foreseen").arg(m_stateNumber));
        }
        expect();
    }

    // The autosave stores a capture only from the event loop, which has not run since the change:
    // the log line is on its way to the kernel before the state can reach the recovery file.
    void expect() {
        const std::optional<SessionDocument> expected = captureOpenWindows(m_viewer, m_folder);
        if (!expected) {
            fail(QStringLiteral("the driver closed every window"));
        }
        const QByteArray line =
            QByteArray::number(m_stateNumber) + ' ' + writeSessionJson(*expected).toBase64() + '\n';
        if (m_log.write(line) != line.size()) {
            fail(u"the log could not be written: " + m_log.errorString());
        }
        m_awaitedCapture = m_recovery.autosave()->capturesTaken() + 1;
        m_watchdog.start(10000);
    }

    HalvaneApplication& m_viewer;
    QDir m_folder;
    CrashRecovery& m_recovery;
    QFile& m_log;
    std::mt19937 m_random;
    int m_stateNumber = 0;
    std::optional<quint64> m_awaitedCapture;
    QTimer m_watchdog;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4) {
        fail(QStringLiteral("usage: RecoveryKillDriver STORAGE_FOLDER LOG_FILE SEED"));
    }
    const QString storage = QString::fromLocal8Bit(argv[1]);
    QFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        fail(u"the log could not be opened: " + log.errorString());
    }
    HalvaneApplication viewer(storage,
                              std::make_unique<QSettings>(storage + u"/settings.ini", QSettings::IniFormat));
    CrashRecovery recovery(
        storage, [&viewer, &storage] { return captureOpenWindows(viewer, QDir(storage)); },
        AutosaveTiming{std::chrono::milliseconds(1), std::chrono::milliseconds(5)});
    if (!recovery.ownsRecovery()) {
        fail(QStringLiteral("another process keeps the recovery file"));
    }
    QObject::connect(&viewer, &HalvaneApplication::openWindowsChanged, recovery.autosave(),
                     [&recovery] { recovery.noteChange(); });
    viewer.start({});
    Driver driver(viewer, storage, recovery, log, static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    driver.begin();
    return QApplication::exec();
}
