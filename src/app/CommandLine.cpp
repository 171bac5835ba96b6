/*
 * Decides the program's mode from its arguments. --export and --measure are recognised only as the
 * first argument and pass everything after them on untouched. Otherwise the shared scan collects
 * files and at most one of --info, --help or -h, and --version, and the first usage error stops
 * it. Checks after the scan tie files to modes: --info needs files, while --help and --version
 * take none.
 */
#include "CommandLine.h"

#include "CommandArguments.h"

#include <optional>

namespace halvane {

namespace {

// A request whose only content is the mode and the message; files stay empty.
CommandLineRequest usageError(QString message) {
    CommandLineRequest request;
    request.mode = CommandLineRequest::Mode::usageError;
    request.message = std::move(message);
    return request;
}

} // namespace

CommandLineRequest parseCommandLine(const QStringList& arguments) {
    using Mode = CommandLineRequest::Mode;
    // The export and measure commands take their own options with values, so everything after the
    // option is handed over untouched.
    if (!arguments.isEmpty() && (arguments.front() == u"--export" || arguments.front() == u"--measure")) {
        CommandLineRequest request;
        request.mode = arguments.front() == u"--export" ? Mode::exportImage : Mode::measure;
        request.files = arguments.mid(1);
        return request;
    }

    CommandLineRequest request;
    // Set by the option handler at most once, because that handler stops the scan at the first
    // error. The request, with any files taken before the error, is discarded when this is set.
    std::optional<CommandLineRequest> failure;
    scanCommandArguments(
        arguments, 0, [&](const QString& file) { request.files.append(file); },
        [&](qsizetype& index) {
            const QString& argument = arguments.at(index);
            // Viewer here means no mode option recognised yet; every branch that leaves it
            // unchanged returns stop.
            Mode optionMode = Mode::viewer;
            if (argument == u"--info") {
                optionMode = Mode::info;
            } else if (argument == u"--help" || argument == u"-h") {
                optionMode = Mode::help;
            } else if (argument == u"--version") {
                optionMode = Mode::version;
            } else if (argument == u"--export" || argument == u"--measure") {
                failure = usageError(argument + QStringLiteral(" must come first"));
                return ArgumentScan::stop;
            } else {
                failure = usageError(QStringLiteral("unknown option ") + argument);
                return ArgumentScan::stop;
            }
            // Repeating one option is allowed: "--info --info a.fits" stays info, while "--info
            // --help" fails.
            if (request.mode != Mode::viewer && request.mode != optionMode) {
                failure = usageError(QStringLiteral("options cannot be combined"));
                return ArgumentScan::stop;
            }
            request.mode = optionMode;
            return ArgumentScan::proceed;
        });
    if (failure) {
        return *failure;
    }

    // Files may come before or after the mode option, so these checks run only once the whole scan
    // is over.
    if (request.mode == Mode::info && request.files.isEmpty()) {
        return usageError(QStringLiteral("--info needs at least one file"));
    }
    if ((request.mode == Mode::help || request.mode == Mode::version) && !request.files.isEmpty()) {
        return usageError(QStringLiteral("unexpected file argument ") + request.files.front());
    }
    return request;
}

QString commandLineUsage() {
    return QStringLiteral(
        "Usage: halvane [FILE\u2026]\n"
        "       halvane --info FILE\u2026\n"
        "       halvane --export OUT.png [--zoom LO:HI] [--title TEXT] [--line LABEL:WAVELENGTH]\u2026\n"
        "                        [--flux] FILE\u2026\n"
        "       halvane --measure FILE\u2026 --range LO:HI [--continuum ends|normalised|LO:HI[,LO:HI]]\n"
        "                         [--rest WAVELENGTH]\n"
        "\n"
        "  FILE\u2026           spectrum files: FITS (.fit, .fits) or two-column text\n"
        "  --info FILE\u2026    print one JSON object per file (facts or the load error)\n"
        "                  without opening a window; exit status 1 if any file failed\n"
        "  --export OUT.png FILE\u2026\n"
        "                  write the plot of the files as a 3200 x 2000 PNG without a\n"
        "                  window; \"halvane --export\" alone lists its options\n"
        "  --measure FILE\u2026 --range LO:HI\n"
        "                  measure the line between LO and HI (\u00c5) in each file and\n"
        "                  print one JSON object per file without a window; exit\n"
        "                  status 1 if any file failed\n"
        "  --help          show this text\n"
        "  --version       show the version\n"
        "  --              end of options: the arguments that follow are files\n");
}

} // namespace halvane
