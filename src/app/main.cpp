/*
 * Entry point that picks a mode from the arguments. Image export runs before any Qt application
 * object exists, and the viewer makes its own GUI application. The console modes (usage error,
 * help, version, info, measure) share one plain core application. Info and measure write through a
 * QFile wrapped around standard output, flushed before their status is returned.
 */
#include "app/ApplicationArguments.h"
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ExportCommand.h"
#include "app/InfoCommand.h"
#include "app/MeasureArguments.h"
#include "app/MeasureCommand.h"
#include "app/ViewerMain.h"
#include "support/FreedMemoryReuse.h"
#include "support/StartupTrace.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace halvane;

namespace {

// Flushing at once puts the text on the stream before the caller returns an exit status.
void writeTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

int runInfo(const QStringList& files) {
    QFile output;
    // Opening standard output as a QFile can fail; the mode then returns 1 without writing
    // anything.
    if (!output.open(stdout, QIODevice::WriteOnly)) {
        return 1;
    }
    const int status = runInfoCommand(files, output);
    output.flush();
    return status;
}

int runMeasure(const QStringList& arguments) {
    const Result<MeasureArguments, QString> parsed = parseMeasureArguments(arguments);
    if (!parsed) {
        // A bad measure argument prints the reason and the measure usage and returns 2, the same
        // status as a general usage error.
        writeTo(stderr, u"halvane: " + parsed.error() + u"\n\n" + measureCommandUsage());
        return 2;
    }
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly)) {
        return 1;
    }
    const int status = runMeasureCommand(*parsed, output);
    output.flush();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    markStartupPhase("main");
    keepFreedMemoryForReuse();
    // The export draws text, which needs a GUI application object; it must be the process's only
    // application object, so this mode is picked before one exists.
    if (argc >= 2 && QByteArrayView(argv[1]) == "--export") {
        return runExportCommand(argc, argv);
    }
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        // argv[0] is skipped here and passed on separately as the program name; the rest are
        // decoded from the local 8-bit encoding.
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    const CommandLineRequest request = parseCommandLine(arguments);
    // The viewer returns before the core application below is made, since it creates a
    // QApplication of its own.
    if (request.mode == CommandLineRequest::Mode::viewer) {
        return halvane::runViewer(argv[0], request.files);
    }

    halvane::ProgramNameOnlyArguments applicationArguments(argv[0]);
    QCoreApplication application(applicationArguments.argc, applicationArguments.argv);
    QCoreApplication::setApplicationName(QStringLiteral("Halvane"));
    QCoreApplication::setApplicationVersion(BuildInfo::version());

    switch (request.mode) {
    case CommandLineRequest::Mode::usageError:
        writeTo(stderr, u"halvane: " + request.message + u"\n\n" + commandLineUsage());
        return 2;
    case CommandLineRequest::Mode::help:
        writeTo(stdout, commandLineUsage());
        return 0;
    case CommandLineRequest::Mode::version:
        writeTo(stdout, u"halvane " + BuildInfo::version() + u'\n');
        return 0;
    case CommandLineRequest::Mode::info:
        return runInfo(request.files);
    case CommandLineRequest::Mode::measure:
        return runMeasure(request.files);
    case CommandLineRequest::Mode::exportImage:
        // Handled at the start of main, before the application object is made.
        return 2;
    case CommandLineRequest::Mode::viewer:
        // Handled above, before the command modes' application object is made.
        return 2;
    }
    // Reached only when request.mode holds a value outside the listed enumerators; it is treated
    // as a usage error.
    return 2;
}
