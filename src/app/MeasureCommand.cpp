/*
 * Runs the --measure command. For each file argument, measurementLineForFile loads the spectrum
 * and measures the line with the parsed settings. It renders either one compact JSON line or an
 * error line from infoErrorLine. runMeasureCommand writes those lines in argument order and folds
 * their success flags into the exit status.
 */
#include "MeasureCommand.h"

#include "CommandArguments.h"
#include "InfoCommand.h"
#include "io/SpectrumFileLoader.h"
#include "measure/MeasurementJson.h"
#include "support/JsonText.h"

namespace halvane {

// The file argument is escaped as a JSON string with lineSafe escaping and comes first, before the
// measurement's members.
QString measurementLine(const QString& fileArgument, const LineMeasurement& measurement) {
    return u"{\"file\":" + jsonStringLiteral(fileArgument, JsonEscaping::lineSafe) + u',' +
           measurementJsonMembers(measurement) + u'}';
}

MeasurementLineResult measurementLineForFile(const QString& fileArgument,
                                             const LineMeasurementSettings& settings) {
    // diskPathOfArgument gives the path to load, while the output keeps the argument as typed.
    const Result<ParsedData, SpectrumLoadError> loaded =
        loadSpectrumFile(diskPathOfArgument(fileArgument), defaultBucketCount, defaultMaxDisplayPoints);
    if (!loaded) {
        return MeasurementLineResult{infoErrorLine(fileArgument, loaded.error().description()), false};
    }
    // No catalogue on the command line: λ0 is the typed --rest or nothing.
    const Result<LineMeasurement, MeasurementError> measured = measureLine(loaded->points, settings);
    if (!measured) {
        return MeasurementLineResult{infoErrorLine(fileArgument, measured.error().message), false};
    }
    return MeasurementLineResult{measurementLine(fileArgument, *measured), true};
}

int runMeasureCommand(const MeasureArguments& arguments, QIODevice& output) {
    bool allMeasured = true;
    for (const QString& fileArgument : arguments.files) {
        const MeasurementLineResult result = measurementLineForFile(fileArgument, arguments.settings);
        // One failure makes the status 1, yet every later file is still measured and written.
        allMeasured = allMeasured && result.isMeasured;
        output.write((result.line + u'\n').toUtf8());
    }
    return allMeasured ? 0 : 1;
}

} // namespace halvane
