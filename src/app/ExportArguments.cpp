/*
 * Parses the arguments of the export command into ExportArguments. The output path is taken first;
 * then the shared scan runs from index 1, and its option handler takes a value for --zoom, --title
 * and --line and none for --flux. Each --line value becomes an enabled custom spectral line with a
 * fresh id and ascending wavelengths. The first usage error stops the scan and comes back as a
 * one-line reason.
 */
#include "ExportArguments.h"

#include "CommandArguments.h"

#include "support/Uuid.h"

#include <algorithm>
#include <optional>

namespace halvane {

namespace {

std::optional<SpectralLineEntry> parseLine(const QString& text) {
    // The wavelengths never contain ":", labels may ("[O III]:5006.843" and "Ca II: K:3933.66").
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0) {
        return std::nullopt;
    }
    SpectralLineEntry line;
    line.id = makeRandomUuid();
    line.label = text.left(colon).trimmed();
    line.isEnabled = true;
    line.isCustom = true;
    // A value such as ":5000" or "  :5000" leaves an empty label after trimming and is refused.
    if (line.label.isEmpty()) {
        return std::nullopt;
    }
    // Each comma-separated part must be a finite number above zero, or the whole line is refused.
    // "X:5000,abc" and "X:-1" both fail.
    for (const QString& part : text.mid(colon + 1).split(u',')) {
        const std::optional<double> wavelength = parseCommandLineNumber(part);
        if (!wavelength || *wavelength <= 0.0) {
            return std::nullopt;
        }
        line.wavelengths.push_back(*wavelength);
    }
    // "X:5010,5000" ends up holding 5000 then 5010, matching the ascending order of catalogue
    // entries.
    std::sort(line.wavelengths.begin(), line.wavelengths.end());
    return line;
}

// Lets every error path return a Result holding only the reason.
Result<ExportArguments, QString> usageError(QString reason) {
    return reason;
}

} // namespace

Result<ExportArguments, QString> parseExportArguments(const QStringList& arguments) {
    // The output path must be the very first argument; the scan starts after it, so it is never
    // taken as a spectrum file.
    if (arguments.isEmpty() || arguments.front().isEmpty()) {
        return usageError(QStringLiteral("--export needs the output PNG file"));
    }
    ExportArguments parsed;
    parsed.outputPath = arguments.front();
    // An output name starting with "-" is read as a misplaced option. "--export --zoom 1:2
    // out.png" fails here rather than writing a file named "--zoom".
    if (parsed.outputPath.startsWith(u'-')) {
        return usageError(QStringLiteral("--export needs the output PNG file first, not the option ") +
                          parsed.outputPath);
    }
    bool isZoomGiven = false;
    bool isTitleGiven = false;
    std::optional<QString> failure;
    scanCommandArguments(
        arguments, 1, [&](const QString& file) { parsed.files.append(file); },
        [&](qsizetype& index) {
            const QString& argument = arguments.at(index);
            if (argument == u"--flux") {
                parsed.yAxisLabelOption = YAxisLabelOption::flux;
                return ArgumentScan::proceed;
            }
            if (argument != u"--zoom" && argument != u"--title" && argument != u"--line") {
                failure = QStringLiteral("unknown option ") + argument;
                return ArgumentScan::stop;
            }
            // A value-taking option as the last argument has nothing to consume.
            if (index + 1 >= arguments.size()) {
                failure = argument + QStringLiteral(" needs a value");
                return ArgumentScan::stop;
            }
            // Advancing index here makes the scan skip the value, so "--title -x" keeps "-x" as
            // the title instead of reading it as an option.
            const QString& value = arguments.at(++index);
            if (argument == u"--zoom") {
                const std::optional<Interval> zoom = parseCommandLineInterval(value);
                if (!zoom) {
                    failure =
                        QStringLiteral("--zoom needs LO:HI with two finite wavelengths, LO below HI, not ") +
                        value;
                    return ArgumentScan::stop;
                }
                // The value is checked before the repeat, so "--zoom 1:2 --zoom bad" reports the
                // bad value rather than the repeat.
                if (isZoomGiven) {
                    failure = QStringLiteral("--zoom given twice");
                    return ArgumentScan::stop;
                }
                isZoomGiven = true;
                parsed.zoomDomain = zoom;
            } else if (argument == u"--title") {
                if (isTitleGiven) {
                    failure = QStringLiteral("--title given twice");
                    return ArgumentScan::stop;
                }
                isTitleGiven = true;
                parsed.customChartTitle = value;
            } else {
                const std::optional<SpectralLineEntry> line = parseLine(value);
                if (!line) {
                    failure =
                        QStringLiteral(
                            "--line needs LABEL:WAVELENGTH with a label and positive wavelengths, not ") +
                        value;
                    return ArgumentScan::stop;
                }
                // Lines keep command-line order, and the same line given twice is kept twice.
                parsed.spectralLines.push_back(*line);
            }
            return ArgumentScan::proceed;
        });
    if (failure) {
        return usageError(*failure);
    }
    // Checked after the scan because files may come before, between or after the options.
    if (parsed.files.isEmpty()) {
        return usageError(QStringLiteral("--export needs at least one spectrum file"));
    }
    return parsed;
}

QString exportCommandUsage() {
    return QStringLiteral(
        "Usage: halvane --export OUT.png [--zoom LO:HI] [--title TEXT] [--line LABEL:WAVELENGTH]\u2026\n"
        "                            [--flux] FILE\u2026\n"
        "\n"
        "Draws the plot of the spectrum files as the window would show them and writes it as a\n"
        "3200 x 2000 PNG, exactly as the window's PNG export does, without opening a window.\n"
        "\n"
        "  --zoom LO:HI              show only the wavelengths LO to HI (\u00c5)\n"
        "  --title TEXT              the chart title (default: made from the files)\n"
        "  --line LABEL:WAVELENGTH   mark a spectral line; repeat for more lines; several wavelengths\n"
        "                            of one line are separated by commas\n"
        "  --flux                    y axis title \"Flux (erg/cm\u00b2/sec/\u00c5)\" instead of \"Relative "
        "Intensity\"\n"
        "  --                        end of options: the arguments that follow are files\n");
}

} // namespace halvane
