#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ExportCommand.h"
#include "app/InfoCommand.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace halvane;

namespace {

const QString sampleSpectrumPath = QStringLiteral(":/SampleSpectrum.fits");

void writeTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

int runInfo(const QStringList& files) {
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly)) {
        return 1;
    }
    const int status = runInfoCommand(files, output);
    output.flush();
    return status;
}

// No window exists yet, so the viewer describes its files the way --info does; without files it
// describes the bundled sample spectrum, which is what a new window would offer to load.
int runViewerWithoutWindow(const QStringList& files) {
    if (!files.isEmpty()) {
        return runInfo(files);
    }
    if (!QFile::exists(sampleSpectrumPath)) {
        writeTo(stdout,
                infoErrorLine(sampleSpectrumPath,
                              QStringLiteral("Bundled sample file SampleSpectrum.fits was not found.")) +
                    u'\n');
        return 1;
    }
    return runInfo({sampleSpectrumPath});
}

} // namespace

int main(int argc, char** argv) {
    // The export draws text, which needs a GUI application object; it must be the process's only
    // application object, so this mode is picked before one exists.
    if (argc >= 2 && QByteArrayView(argv[1]) == "--export") {
        return runExportCommand(argc, argv);
    }
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Halvane"));
    QCoreApplication::setApplicationVersion(BuildInfo::version());

    const CommandLineRequest request = parseCommandLine(QCoreApplication::arguments().mid(1));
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
    case CommandLineRequest::Mode::exportImage:
        // Handled at the start of main, before the application object is made.
        return 2;
    case CommandLineRequest::Mode::viewer:
        return runViewerWithoutWindow(request.files);
    }
    return 2;
}
