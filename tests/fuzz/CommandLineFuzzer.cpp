// Feeds arbitrary argument lists (the input split at NUL bytes, as argv is) to the command-line
// parsers: the program's own modes and the export and measure commands' options. The files of a viewer launch
// also take the way to a running viewer: made absolute, sent and read back as an open request.

#include "FuzzCheck.h"

#include "app/CommandLine.h"
#include "app/ExportArguments.h"
#include "app/MeasureArguments.h"
#include "platform/OpenRequestMessage.h"
#include "platform/SingleInstance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using namespace halvane;

// Empty input gives no arguments at all, where splitting would give one empty argument. Otherwise
// each NUL separates two arguments: "a\0b" gives "a" and "b", and a trailing NUL adds an empty
// last argument.
QStringList argumentsOf(QByteArrayView bytes) {
    QStringList arguments;
    if (bytes.isEmpty()) {
        return arguments;
    }
    const QList<QByteArray> pieces = QByteArray(bytes.data(), bytes.size()).split('\0');
    for (const QByteArray& piece : pieces) {
        arguments.append(QString::fromUtf8(piece));
    }
    return arguments;
}

// The checks depend on the mode: a usage error must explain itself; export and measure must hand
// on every argument after the first unchanged, for their own parsers; info must name a file; and
// every mode's files must come from the arguments, and no more of them than there are arguments.
CommandLineRequest checkCommandLine(const QStringList& arguments) {
    using Mode = CommandLineRequest::Mode;
    const CommandLineRequest request = parseCommandLine(arguments);
    switch (request.mode) {
    case Mode::usageError:
        FUZZ_REQUIRE(!request.message.isEmpty());
        break;
    case Mode::exportImage:
    case Mode::measure:
        FUZZ_REQUIRE(request.files == arguments.mid(1));
        break;
    case Mode::info:
        FUZZ_REQUIRE(!request.files.isEmpty());
        [[fallthrough]];
    default:
        FUZZ_REQUIRE(request.files.size() <= arguments.size());
        for (const QString& file : request.files) {
            FUZZ_REQUIRE(arguments.contains(file));
        }
        break;
    }
    return request;
}

// The running viewer must receive exactly the files of the launch, each as an absolute path that
// cannot be taken for an option.
void checkForwardedFiles(const QStringList& files) {
    // A fixed working directory keeps results the same from run to run. Empty names are dropped
    // and every other file gives one path: "a", "", "b" gives two.
    const QStringList absolute = SingleInstance::absolutePaths(files, QStringLiteral("/home/ada/work dir"));
    FUZZ_REQUIRE(absolute.size() == files.size() - files.count(QString()));
    QStringList received;
    // The paths may travel in several messages; each must decode on its own, and together they
    // must give back every path in order.
    for (const QByteArray& message : OpenRequestMessage::encode(absolute)) {
        const OpenRequestMessage::Decoded decoded = OpenRequestMessage::decode(message);
        FUZZ_REQUIRE(decoded.isValid);
        received += decoded.paths;
    }
    FUZZ_REQUIRE(received == absolute);
    // A leading '/' means no forwarded path can be read as an option.
    for (const QString& path : received) {
        FUZZ_REQUIRE(path.startsWith(u'/'));
    }
}

// When the export parser refuses, its message must not be empty. When it accepts, the output path
// must be one that cannot be read as an option, there must be files, a zoom must be a finite range
// with lo below hi, and each line must have a trimmed label and finite positive wavelengths in
// ascending order.
void checkExportArguments(const QStringList& arguments) {
    const Result<ExportArguments, QString> parsed = parseExportArguments(arguments);
    if (!parsed) {
        FUZZ_REQUIRE(!parsed.error().isEmpty());
        return;
    }
    FUZZ_REQUIRE(!parsed->outputPath.isEmpty() && !parsed->outputPath.startsWith(u'-'));
    FUZZ_REQUIRE(!parsed->files.isEmpty());
    if (parsed->zoomDomain) {
        FUZZ_REQUIRE(std::isfinite(parsed->zoomDomain->lo) && std::isfinite(parsed->zoomDomain->hi));
        FUZZ_REQUIRE(parsed->zoomDomain->lo < parsed->zoomDomain->hi);
    }
    for (const SpectralLineEntry& line : parsed->spectralLines) {
        FUZZ_REQUIRE(!line.label.isEmpty() && line.label == line.label.trimmed());
        FUZZ_REQUIRE(!line.wavelengths.empty() &&
                     std::is_sorted(line.wavelengths.begin(), line.wavelengths.end()));
        for (const double wavelength : line.wavelengths) {
            FUZZ_REQUIRE(std::isfinite(wavelength) && wavelength > 0.0);
        }
    }
}

// True only for a range with finite ends and lo strictly below hi; a zero-width range such as 5 to
// 5 fails.
bool isFiniteInterval(const Interval& interval) {
    return std::isfinite(interval.lo) && std::isfinite(interval.hi) && interval.lo < interval.hi;
}

// Every accepted measure run needs files taken from the arguments and a finite measuring range.
// Sideband mode carries one or two finite windows and other modes none; a rest wavelength, if
// given, must be finite and positive.
void checkMeasureArguments(const QStringList& arguments) {
    const Result<MeasureArguments, QString> parsed = parseMeasureArguments(arguments);
    if (!parsed) {
        FUZZ_REQUIRE(!parsed.error().isEmpty());
        return;
    }
    const LineMeasurementSettings& settings = parsed->settings;
    FUZZ_REQUIRE(!parsed->files.isEmpty());
    for (const QString& file : parsed->files) {
        FUZZ_REQUIRE(arguments.contains(file));
    }
    FUZZ_REQUIRE(isFiniteInterval(settings.range));
    if (settings.continuumMode == ContinuumMode::sidebands) {
        FUZZ_REQUIRE(!settings.sidebandWindows.empty() && settings.sidebandWindows.size() <= 2);
    } else {
        FUZZ_REQUIRE(settings.sidebandWindows.empty());
    }
    for (const Interval& window : settings.sidebandWindows) {
        FUZZ_REQUIRE(isFiniteInterval(window));
    }
    if (settings.restWavelength) {
        FUZZ_REQUIRE(std::isfinite(*settings.restWavelength) && *settings.restWavelength > 0.0);
    }
}

} // namespace

// Every input goes through all three parsers whatever mode the first parse chose; forwarding to a
// running viewer is checked only for viewer launches, the one mode that sends its files there.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList arguments = argumentsOf(QByteArrayView(data, qsizetype(size)));
    const CommandLineRequest request = checkCommandLine(arguments);
    if (request.mode == CommandLineRequest::Mode::viewer) {
        checkForwardedFiles(request.files);
    }
    checkExportArguments(arguments);
    checkMeasureArguments(arguments);
    return 0;
}
