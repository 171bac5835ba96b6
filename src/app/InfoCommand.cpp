#include "InfoCommand.h"

#include "data/SpectrumFileLoader.h"

#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <iterator>

namespace {

constexpr char16_t hexDigits[] = u"0123456789abcdef";

void appendUnicodeEscape(QString& out, char16_t unit) {
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += QChar(hexDigits[(unit >> shift) & 0xF]);
    }
}

QString jsonPair(double first, double second) {
    return u'[' + jsonNumber(first) + u',' + jsonNumber(second) + u']';
}

QString jsonOptionalString(const std::optional<QString>& text) {
    return text ? jsonStringLiteral(*text) : QStringLiteral("null");
}

} // namespace

QString jsonStringLiteral(QStringView text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'"':
            out += u"\\\"";
            continue;
        case u'\\':
            out += u"\\\\";
            continue;
        case u'\b':
            out += u"\\b";
            continue;
        case u'\f':
            out += u"\\f";
            continue;
        case u'\n':
            out += u"\\n";
            continue;
        case u'\r':
            out += u"\\r";
            continue;
        case u'\t':
            out += u"\\t";
            continue;
        default:
            break;
        }
        if (unit < 0x20 || unit == 0x7F) {
            appendUnicodeEscape(out, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[i + 1];
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendUnicodeEscape(out, unit);
        } else if (unit == 0x2028 || unit == 0x2029) {
            // Valid JSON, but line separators break line-oriented readers and JavaScript.
            appendUnicodeEscape(out, unit);
        } else {
            out += text[i];
        }
    }
    out += u'"';
    return out;
}

QString jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("null");
    }
    char buffer[32];
    const std::to_chars_result result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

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
    const SeriesRange range = data.range.value_or(SeriesRange{});
    const std::optional<QString> target = data.metadata ? data.metadata->targetName : std::nullopt;
    const std::optional<QString> observer = data.metadata ? data.metadata->observerName : std::nullopt;
    const DataPoint first = data.points.empty() ? DataPoint{} : data.points.front();
    const DataPoint last = data.points.empty() ? DataPoint{} : data.points.back();
    const qsizetype bucketCount = data.buckets ? static_cast<qsizetype>(data.buckets->size()) : 0;

    QString line;
    line += u"{\"file\":" + jsonStringLiteral(fileArgument);
    line += u",\"name\":" + jsonStringLiteral(QFileInfo(fileArgument).fileName());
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
    return u"{\"file\":" + jsonStringLiteral(fileArgument) + u",\"error\":" +
           jsonStringLiteral(errorDescription) + u'}';
}

InfoLineResult infoLineForFile(const QString& fileArgument) {
    const Result<ParsedData, SpectrumLoadError> loaded =
        loadSpectrumFile(fileArgument, defaultBucketCount, defaultMaxDisplayPoints);
    if (!loaded) {
        return InfoLineResult{infoErrorLine(fileArgument, loaded.error().description()), false};
    }
    return InfoLineResult{infoLine(fileArgument, *loaded), true};
}

int runInfoCommand(const QStringList& fileArguments, QIODevice& output) {
    bool allLoaded = true;
    for (const QString& fileArgument : fileArguments) {
        const InfoLineResult result = infoLineForFile(fileArgument);
        allLoaded = allLoaded && result.isLoaded;
        output.write((result.line + u'\n').toUtf8());
    }
    return allLoaded ? 0 : 1;
}
