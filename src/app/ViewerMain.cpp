#include "ViewerMain.h"

#include "ApplicationArguments.h"
#include "BuildInfo.h"
#include "CrashRecovery.h"
#include "HalvaneApplication.h"
#include "OpenWindowsSession.h"
#include "SessionController.h"
#include "StorageLocation.h"
#include "platform/PrivateRuntimeDirectory.h"
#include "platform/SingleInstance.h"
#include "plotview/SpectrumChartWidget.h"
#include "support/StartupTrace.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace halvane {

namespace {

void writeTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

/// Start-up timing for the benchmarks (bench/app): with HALVANE_PAINT_PROBE set, the viewer prints
/// "painted <series count>" on standard output at the first paint of a frame after each change of
/// the focused window's series count; with series, only once the chart has been painted showing
/// that many (a frame may be painted while the new plot is not on screen yet). With the value
/// "exit-empty" it exits after the first such line, with "exit-loaded" after the first line with
/// at least one series; "report" keeps running.
class PaintProbe : public QObject {
public:
    PaintProbe(HalvaneApplication& viewer, QString mode)
        : m_viewer(viewer)
        , m_mode(std::move(mode)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && qobject_cast<PlotFrame*>(widget->window()) != nullptr) {
                if (qobject_cast<SpectrumChartWidget*>(widget) != nullptr) {
                    m_chartPaintedWithCount = shownSeriesCount();
                }
                // Report after the paint has finished.
                QTimer::singleShot(0, this, [this] { report(); });
            }
        }
        return false;
    }

private:
    // The focused window's series count (the last frame's current window when none has the
    // focus); absent without a window.
    std::optional<long long> shownSeriesCount() const {
        const PlotWindow* window = m_viewer.focusedPlotWindow();
        if (window == nullptr) {
            for (PlotFrame* frame : m_viewer.frames()) {
                window = frame->currentPlotWindow();
            }
        }
        if (window == nullptr) {
            return std::nullopt;
        }
        return static_cast<long long>(window->state().seriesStore().series().size());
    }

    void report() {
        const std::optional<long long> shown = shownSeriesCount();
        if (!shown) {
            return;
        }
        const long long count = *shown;
        if (count == m_lastReported || (count > 0 && m_chartPaintedWithCount != count)) {
            return;
        }
        markStartupPhase("frame painted");
        m_lastReported = count;
        writeTo(stdout, QStringLiteral("painted %1\n").arg(count));
        if (m_mode == u"exit-empty" || (m_mode == u"exit-loaded" && count > 0)) {
            QApplication::exit(0);
        }
    }

    HalvaneApplication& m_viewer;
    QString m_mode;
    long long m_lastReported = -1;
    std::optional<long long> m_chartPaintedWithCount;
};

} // namespace

bool isDisplayAvailable(const QProcessEnvironment& environment) {
    for (const QString& name :
         {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")}) {
        if (!environment.value(name).isEmpty()) {
            return true;
        }
    }
    return false;
}

QString noDisplayMessage() {
    return QStringLiteral(
        "halvane: no display is available to show the viewer (DISPLAY and WAYLAND_DISPLAY are "
        "unset).\nUse halvane --info FILE…, halvane --export … or halvane --measure … to work without "
        "one.\n");
}

int runViewer(char* programName, const QStringList& files) {
    if (!isDisplayAvailable(QProcessEnvironment::systemEnvironment())) {
        writeTo(stderr, noDisplayMessage());
        return 1;
    }
    ProgramNameOnlyArguments applicationArguments(programName);
    QApplication application(applicationArguments.argc, applicationArguments.argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Halvane"));
    QCoreApplication::setApplicationVersion(BuildInfo::version());
    QGuiApplication::setDesktopFileName(BuildInfo::bundleIdentifier());
    markStartupPhase("application object and platform plugin");

    const QStringList absoluteFiles = SingleInstance::absolutePaths(files, QDir::currentPath());
    std::unique_ptr<SingleInstance> instance;
    const PrivateRuntimeDirectory runtimeDirectory = privateRuntimeDirectory(BuildInfo::bundleIdentifier());
    if (runtimeDirectory.isValid()) {
        instance = std::make_unique<SingleInstance>(runtimeDirectory.path);
        switch (instance->start(absoluteFiles)) {
        case SingleInstance::Outcome::forwarded:
            return 0;
        case SingleInstance::Outcome::primary:
            break;
        case SingleInstance::Outcome::unavailable:
            writeTo(stderr,
                    u"halvane: running without a single instance: " + instance->errorMessage() + u'\n');
            instance.reset();
            break;
        }
    } else {
        writeTo(stderr,
                u"halvane: running without a single instance: " + runtimeDirectory.errorMessage + u'\n');
    }

    markStartupPhase("single instance");
    const QString storageDirectory = defaultStorageDirectory();
    HalvaneApplication viewer(storageDirectory);
    CrashRecovery recovery(storageDirectory, [&viewer, &storageDirectory] {
        return captureOpenWindows(viewer, QDir(storageDirectory));
    });
    markStartupPhase("shell: appearance, icon, commands");
    std::unique_ptr<PaintProbe> probe;
    if (const QString mode = qEnvironmentVariable("HALVANE_PAINT_PROBE"); !mode.isEmpty()) {
        probe = std::make_unique<PaintProbe>(viewer, mode);
    }
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::filesReceived, &viewer,
                         [&viewer](const QStringList& paths) { viewer.receiveForwardedFiles(paths); });
    }
    // Before the first window, so the restored windows take its place; the files of this launch
    // open beside them.
    const auto offered = recovery.offerRestore(
        askAboutRecovery, [&viewer, &storageDirectory](const SessionDocument& document) {
            openSessionWindows(viewer, document, QDir(storageDirectory));
        });
    if (!offered) {
        QMessageBox failure(QMessageBox::Warning, QStringLiteral("Halvane"), offered.error());
        failure.setTextFormat(Qt::PlainText);
        failure.exec();
    }
    viewer.start(absoluteFiles);
    // The restored windows open once their files are read; the launch's empty frame then steps aside.
    if (offered && offered->has_value() && **offered == RecoveryChoice::restore && absoluteFiles.isEmpty() &&
        !viewer.frames().isEmpty()) {
        viewer.sessions().replaceWhenOpened(viewer.frames().front());
    }
    if (recovery.ownsRecovery()) {
        const auto keepRecoveryFile = [&viewer, &recovery, kept = std::make_shared<bool>(false)] {
            if (std::exchange(*kept, true)) {
                return;
            }
            QObject::connect(&viewer, &HalvaneApplication::openWindowsChanged, recovery.autosave(),
                             [&recovery] { recovery.noteChange(); });
            recovery.noteChange();
        };
        if (offered && offered->has_value() && **offered == RecoveryChoice::restore) {
            // Until the restored windows are open, the recovery file is the only copy of them.
            QObject::connect(&viewer.sessions(), &SessionController::sessionOpened, recovery.autosave(),
                             keepRecoveryFile, Qt::SingleShotConnection);
            QObject::connect(&viewer.sessions(), &SessionController::sessionNotOpened, recovery.autosave(),
                             keepRecoveryFile, Qt::SingleShotConnection);
        } else {
            keepRecoveryFile();
        }
    }
    markStartupPhase("window built, files handed over");
    const int exitCode = QApplication::exec();
    recovery.endCleanly();
    return exitCode;
}

} // namespace halvane
