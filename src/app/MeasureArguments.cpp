/*
 * Turns the arguments after --measure into a MeasureArguments value or a one-line error.
 * parseMeasureArguments hands the list to scanCommandArguments. The first callback appends each
 * file argument in order. The second answers each option: it takes the option's value and checks
 * it with parseCommandLineInterval, parseContinuum or parseRestWavelength, then records the first
 * failure and stops the scan. After the scan, it checks the recorded failure, an empty file list
 * and a missing --range, in that order. measureCommandUsage holds the matching help text.
 */
#include "MeasureArguments.h"

#include "CommandArguments.h"

#include <optional>

namespace halvane {

namespace {

// The parsed --continuum value: the mode and, for sidebands only, its one or two windows. The
// defaults are ends and no windows.
struct ContinuumChoice {
    ContinuumMode mode = ContinuumMode::ends;
    std::vector<Interval> windows;
};

// The two keywords are matched exactly, and anything else is read as comma-separated windows. For
// example, "4800:4850,4900:4950" gives sidebands with two windows. Three or more pieces, or any
// piece that parseCommandLineInterval refuses, gives nullopt.
std::optional<ContinuumChoice> parseContinuum(const QString& text) {
    if (text == u"ends") {
        return ContinuumChoice{ContinuumMode::ends, {}};
    }
    if (text == u"normalised") {
        return ContinuumChoice{ContinuumMode::normalised, {}};
    }
    // Splitting always yields at least one piece, so the window form has one or two windows.
    const QStringList windowTexts = text.split(u',');
    if (windowTexts.size() > 2) {
        return std::nullopt;
    }
    ContinuumChoice choice{ContinuumMode::sidebands, {}};
    for (const QString& windowText : windowTexts) {
        const std::optional<Interval> window = parseCommandLineInterval(windowText);
        if (!window) {
            return std::nullopt;
        }
        choice.windows.push_back(*window);
    }
    return choice;
}

// Accepts only numbers strictly above zero. The negated comparison also refuses NaN, because NaN >
// 0 is false.
std::optional<double> parseRestWavelength(const QString& text) {
    const std::optional<double> wavelength = parseCommandLineNumber(text);
    if (!wavelength || !(*wavelength > 0.0)) {
        return std::nullopt;
    }
    return wavelength;
}

} // namespace

Result<MeasureArguments, QString> parseMeasureArguments(const QStringList& arguments) {
    MeasureArguments parsed;
    // These two flags catch repeated --range and --continuum. A repeated --rest is caught by its
    // setting already being set.
    bool isRangeGiven = false;
    bool isContinuumGiven = false;
    // Set only just before the callback returns stop, so it holds the first problem found.
    std::optional<QString> failure;
    scanCommandArguments(
        arguments, 0, [&](const QString& file) { parsed.files.append(file); },
        [&](qsizetype& index) {
            const QString& argument = arguments.at(index);
            // Any other option ends the scan, and the message names it.
            if (argument != u"--range" && argument != u"--continuum" && argument != u"--rest") {
                failure = QStringLiteral("unknown option ") + argument;
                return ArgumentScan::stop;
            }
            // An option given as the last argument has no value to take.
            if (index + 1 >= arguments.size()) {
                failure = argument + QStringLiteral(" needs a value");
                return ArgumentScan::stop;
            }
            // index is the scan's own position, passed by reference, so advancing it here consumes
            // the value.
            const QString& value = arguments.at(++index);
            // Each value is validated before the repeat check. So "--range 1:2 --range bad"
            // reports the bad value, not the repeat.
            if (argument == u"--range") {
                const std::optional<Interval> range = parseCommandLineInterval(value);
                if (!range) {
                    failure =
                        QStringLiteral("--range needs LO:HI with two finite wavelengths, LO below HI, not ") +
                        value;
                    return ArgumentScan::stop;
                }
                if (isRangeGiven) {
                    failure = QStringLiteral("--range given twice");
                    return ArgumentScan::stop;
                }
                isRangeGiven = true;
                parsed.settings.range = *range;
            } else if (argument == u"--continuum") {
                const std::optional<ContinuumChoice> choice = parseContinuum(value);
                if (!choice) {
                    failure = QStringLiteral("--continuum needs ends, normalised or one or two windows "
                                             "LO:HI[,LO:HI], LO below HI, not ") +
                              value;
                    return ArgumentScan::stop;
                }
                if (isContinuumGiven) {
                    failure = QStringLiteral("--continuum given twice");
                    return ArgumentScan::stop;
                }
                isContinuumGiven = true;
                parsed.settings.continuumMode = choice->mode;
                // For ends and normalised this stores an empty window list.
                parsed.settings.sidebandWindows = choice->windows;
            } else {
                const std::optional<double> rest = parseRestWavelength(value);
                if (!rest) {
                    failure = QStringLiteral("--rest needs a positive wavelength in \u00c5, not ") + value;
                    return ArgumentScan::stop;
                }
                if (parsed.settings.restWavelength) {
                    failure = QStringLiteral("--rest given twice");
                    return ArgumentScan::stop;
                }
                parsed.settings.restWavelength = rest;
            }
            return ArgumentScan::proceed;
        });
    // Errors are reported in this order: option problems first, then no files, then no --range.
    // --continuum and --rest may be absent.
    if (failure) {
        return *failure;
    }
    if (parsed.files.isEmpty()) {
        return QStringLiteral("--measure needs at least one spectrum file");
    }
    if (!isRangeGiven) {
        return QStringLiteral("--measure needs --range LO:HI");
    }
    return parsed;
}

QString measureCommandUsage() {
    return QStringLiteral(
        "Usage: halvane --measure FILE\u2026 --range LO:HI [--continuum ends|normalised|LO:HI[,LO:HI]]\n"
        "                         [--rest WAVELENGTH]\n"
        "\n"
        "Measures one line in each spectrum file (all its samples, as loaded) and prints one JSON\n"
        "object per file, without opening a window; exit status 1 if any file failed.\n"
        "\n"
        "  --range LO:HI             the line range (\u00c5)\n"
        "  --continuum ends          the straight line through the spectrum at LO and HI (default)\n"
        "  --continuum normalised    a continuum of 1: the spectrum is already normalised\n"
        "  --continuum LO:HI[,LO:HI] a straight line fitted to one or two windows outside the range\n"
        "  --rest WAVELENGTH         the rest wavelength (\u00c5) for the redshift and velocity\n"
        "  --                        end of options: the arguments that follow are files\n");
}

} // namespace halvane
