/*
 * Maps the y axis title choice to and from its displayed text. The reverse lookup walks
 * allYAxisLabelOptions and compares raw texts, so each option needs its own distinct text for the
 * round trip to hold.
 */
#include "SpectralLineRecords.h"

namespace halvane {

std::vector<YAxisLabelOption> allYAxisLabelOptions() {
    return {YAxisLabelOption::relativeIntensity, YAxisLabelOption::flux};
}

QString yAxisLabelRawText(YAxisLabelOption option) {
    switch (option) {
    case YAxisLabelOption::relativeIntensity:
        return QStringLiteral("Relative Intensity");
    case YAxisLabelOption::flux:
        return QStringLiteral("Flux (erg/cm²/sec/Å)");
    }
    // Reached only for a value outside the named cases; the empty text it gives matches no option
    // in the reverse lookup.
    return {};
}

std::optional<YAxisLabelOption> yAxisLabelOptionFromRawText(const QString& rawText) {
    for (const YAxisLabelOption option : allYAxisLabelOptions()) {
        if (yAxisLabelRawText(option) == rawText) {
            return option;
        }
    }
    return std::nullopt;
}

} // namespace halvane
