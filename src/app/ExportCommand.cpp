/*
 * Runs the export command without a window. It makes a GUI application from the program name only
 * and reads the export arguments. It then loads every spectrum into a fresh SeriesStore, fills the
 * same plot inputs a window uses, and writes the PNG at exportRenderScale. Exit status 2 means a
 * usage error, 1 a load or write failure and 0 success, with messages on standard error.
 */
#include "ExportCommand.h"

#include "ApplicationArguments.h"

#include "BuildInfo.h"
#include "CommandArguments.h"
#include "data/SeriesStore.h"
#include "windows/WindowPlotInputs.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace halvane {

namespace {

void writeToStandardError(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Written as UTF-8 bytes and flushed at once, so a message is out before the process returns
    // its status.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Qt's own diagnostics (fonts, platform plugin) are not the command's output; real failures reach
// the user as the command's messages.
void dropQtDiagnostics(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug, info and warning messages are dropped entirely.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        writeToStandardError(message + u'\n');
    }
}

} // namespace

Result<PlotExportView, QString> exportViewForArguments(const ExportArguments& arguments,
                                                       const ChartStyle& style) {
    SeriesStore store;
    QStringList failures;
    // Every file is tried even after a failure, so the message lists each file that failed, one
    // "name: reason" line per file under "Failed to load:".
    for (const QString& file : arguments.files) {
        const Result<QUuid, SpectrumLoadError> loaded = store.loadSeries(diskPathOfArgument(file));
        if (!loaded) {
            failures.append(QFileInfo(file).fileName() + u": " + loaded.error().description());
        }
    }
    if (!failures.isEmpty()) {
        return QString(QStringLiteral("Failed to load:\n") + failures.join(u'\n'));
    }
    // Apart from the zoom, the view state keeps its defaults.
    WindowPlotContent content;
    content.series = store.series();
    content.dataVersion = store.dataVersion();
    content.view.zoomDomain = arguments.zoomDomain;
    content.spectralLines = arguments.spectralLines;
    content.customChartTitle = arguments.customChartTitle;
    content.yAxisLabelOption = arguments.yAxisLabelOption;
    return makeExportView(windowPlotCanvasInputs(content, makeXLabelFormatter()), style,
                          BuildInfo::version());
}

Result<Done, QString> runExport(const ExportArguments& arguments, const ChartStyle& style) {
    const Result<PlotExportView, QString> view = exportViewForArguments(arguments, style);
    if (!view) {
        return view.error();
    }
    const Result<Done, ExportError> written =
        writeExportPng(diskPathOfArgument(arguments.outputPath), *view, exportRenderScale);
    if (!written) {
        return written.error().description();
    }
    return Done{};
}

int runExportCommand(int argc, char** argv) {
    // Text needs a GUI application object; without a display it draws off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(dropQtDiagnostics);
    // The argc member is passed by reference and must outlive the application; both live until
    // this function returns.
    halvane::ProgramNameOnlyArguments applicationArguments(argv[0]);
    QApplication application(applicationArguments.argc, applicationArguments.argv);
    QCoreApplication::setApplicationName(QStringLiteral("Halvane"));

    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    // Dropped when present, so that parseExportArguments sees the output path first.
    if (!arguments.isEmpty() && arguments.front() == u"--export") {
        arguments.removeFirst();
    }
    const Result<ExportArguments, QString> parsed = parseExportArguments(arguments);
    if (!parsed) {
        // The reason is followed by a blank line and the full export usage text.
        writeToStandardError(u"halvane: " + parsed.error() + u"\n\n" + exportCommandUsage());
        return 2;
    }
    const Result<Done, QString> exported = runExport(*parsed, ChartStyle::fromApplication());
    if (!exported) {
        writeToStandardError(exported.error() + u'\n');
        return 1;
    }
    return 0;
}

} // namespace halvane
