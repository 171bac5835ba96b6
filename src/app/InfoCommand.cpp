/*
 * Builds the output of the --info command. infoLineForFile loads each named file with the window
 * defaults and turns it into one compact JSON object, through infoLine or, on failure,
 * infoErrorLine. runInfoCommand writes one object per line and folds the outcomes into the exit
 * status.
 */
#include "InfoCommand.h"

#include "CommandArguments.h"
#include "io/SpectrumFileLoader.h"
#include "support/JsonText.h"

#include <QFileInfo>

#include <cmath>

namespace halvane {

namespace {

// Escaped so that every object stays on its line for line-oriented readers.
QString lineSafeJsonString(QStringView text) {
    return jsonStringLiteral(text, JsonEscaping::lineSafe);
}

QString jsonPair(double first, double second) {
    return u'[' + jsonNumber(first) + u',' + jsonNumber(second) + u']';
}

QString jsonOptionalString(const std::optional<QString>& text) {
    return text ? lineSafeJsonString(*text) : QStringLiteral("null");
}

} // namespace

// For example, two intensities of 1e308 sum to infinity, so the second loop adds 5e307 + 5e307 and
// gives 1e308. An infinite or NaN intensity makes both loops non-finite.
double meanIntensity(std::span<const DataPoint> points) {
    if (points.empty()) {
        return std::nan("");
    }
    const auto count = static_cast<double>(points.size());
    double sum = 0.0;
    for (const DataPoint& point : points) {
        sum += point.intensity;
    }
    if (std::isfinite(sum)) {
        return sum / count;
    }
    double mean = 0.0;
    for (const DataPoint& point : points) {
        mean += point.intensity / count;
    }
    return mean;
}

QString infoLine(const QString& fileArgument, const ParsedData& data) {
    // A missing range or missing points leave default-constructed values, so every key still
    // appears in the line.
    const SeriesRange range = data.range.value_or(SeriesRange{});
    const std::optional<QString> target = data.metadata ? data.metadata->targetName : std::nullopt;
    const std::optional<QString> observer = data.metadata ? data.metadata->observerName : std::nullopt;
    const DataPoint first = data.points.empty() ? DataPoint{} : data.points.front();
    const DataPoint last = data.points.empty() ? DataPoint{} : data.points.back();
    // Data without buckets reports 0 instead of leaving the key out.
    const qsizetype bucketCount = data.buckets ? static_cast<qsizetype>(data.buckets->size()) : 0;

    QString line;
    line += u"{\"file\":" + lineSafeJsonString(fileArgument);
    line += u",\"name\":" + lineSafeJsonString(QFileInfo(fileArgument).fileName());
    line += u",\"points\":" + QString::number(data.points.size());
    line += u",\"displayPoints\":" + QString::number(data.displayPoints.size());
    line += u",\"buckets\":" + QString::number(bucketCount);
    line += u",\"minWavelength\":" + jsonNumber(range.minWavelength);
    line += u",\"maxWavelength\":" + jsonNumber(range.maxWavelength);
    line += u",\"minIntensity\":" + jsonNumber(range.minIntensity);
    line += u",\"maxIntensity\":" + jsonNumber(range.maxIntensity);
    line += u",\"meanIntensity\":" + jsonNumber(meanIntensity(data.points));
    line += u",\"first\":" + jsonPair(first.wavelength, first.intensity);
    line += u",\"last\":" + jsonPair(last.wavelength, last.intensity);
    line += u",\"target\":" + jsonOptionalString(target);
    line += u",\"observer\":" + jsonOptionalString(observer);
    line += u'}';
    return line;
}

QString infoErrorLine(const QString& fileArgument, const QString& errorDescription) {
    return u"{\"file\":" + lineSafeJsonString(fileArgument) + u",\"error\":" +
           lineSafeJsonString(errorDescription) + u'}';
}

InfoLineResult infoLineForFile(const QString& fileArgument) {
    // The argument is turned into a disk path only for loading; the line reports the argument
    // exactly as it was given.
    const Result<ParsedData, SpectrumLoadError> loaded =
        loadSpectrumFile(diskPathOfArgument(fileArgument), defaultBucketCount, defaultMaxDisplayPoints);
    if (!loaded) {
        return InfoLineResult{infoErrorLine(fileArgument, loaded.error().description()), false};
    }
    return InfoLineResult{infoLine(fileArgument, *loaded), true};
}

int runInfoCommand(const QStringList& fileArguments, QIODevice& output) {
    bool allLoaded = true;
    // A failed file does not stop the loop: every argument gets its own line. An empty argument
    // list writes nothing and returns 0.
    for (const QString& fileArgument : fileArguments) {
        const InfoLineResult result = infoLineForFile(fileArgument);
        // infoLineForFile has already run before the &&, so a failure earlier on does not skip
        // loading the later files.
        allLoaded = allLoaded && result.isLoaded;
        output.write((result.line + u'\n').toUtf8());
    }
    return allLoaded ? 0 : 1;
}

} // namespace halvane
