#include "TextSpectrumReader.h"

#include "reduction/SpectrumReduction.h"

#include "support/LineBreaks.h"
#include "support/UpperVectorState.h"

#include <optional>

namespace halvane {

namespace {

// A stop request is looked at whenever the point count is a multiple of 65,536.
constexpr std::size_t stopCheckLineMask = (std::size_t(1) << 16) - 1;

bool isFieldSeparator(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u',';
}

// The next field of a line at or after `position` (separators skipped), empty at the end of the line.
QStringView nextField(QStringView line, qsizetype& position) {
    while (position < line.size() && isFieldSeparator(line[position].unicode())) {
        ++position;
    }
    const qsizetype start = position;
    while (position < line.size() && !isFieldSeparator(line[position].unicode())) {
        ++position;
    }
    return line.sliced(start, position - start);
}

// The sample of one line, or absent for a comment, a blank line or a line that does not convert.
std::optional<DataPoint> lineSample(QStringView rawLine) {
    // QChar::isSpace is Unicode White_Space, line breaks included.
    const QStringView line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u"//")) {
        return std::nullopt;
    }
    qsizetype position = 0;
    const QStringView wavelengthField = nextField(line, position);
    const QStringView intensityField = nextField(line, position);
    if (intensityField.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<double> wavelength = parseCLocaleDouble(wavelengthField);
    if (!wavelength) {
        return std::nullopt;
    }
    const std::optional<double> intensity = parseCLocaleDouble(intensityField);
    if (!intensity) {
        return std::nullopt;
    }
    return DataPoint{*wavelength, *intensity};
}

} // namespace

Result<ParsedData, FITSError> readTextSpectrum(QStringView text, int bucketCount, int displayBudget,
                                               std::stop_token stop) {
    // Millions of numbers follow, each through floating-point code.
    clearUpperVectorState();
    PointList points;
    const qsizetype length = text.size();
    // A CR LF pair yields an empty line between its two breaks, and empty lines are dropped anyway.
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= length; ++i) {
        if (i < length && !isLineBreak(text[i].unicode())) {
            continue;
        }
        // Looked at once per block of lines: a few microseconds of parsing between two looks.
        if ((points.size() & stopCheckLineMask) == 0 && stop.stop_requested()) {
            return cancelledReading();
        }
        if (i > lineStart) {
            if (std::optional<DataPoint> point = lineSample(text.sliced(lineStart, i - lineStart))) {
                points.push_back(*point);
            }
        }
        lineStart = i + 1;
    }
    // Growth by doubling can leave up to half the capacity unused; a loaded series keeps its points
    // for as long as it is shown.
    if (points.capacity() - points.size() > points.size() / 8) {
        points.shrink_to_fit();
    }
    return finishSpectrum(std::move(points), std::nullopt, std::nullopt, bucketCount, displayBudget);
}

} // namespace halvane
