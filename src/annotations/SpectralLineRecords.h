#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace halvane {

/// One spectral line: a catalogue line or a user's custom line. `id` is fresh on every load, add or
/// import and never persisted; lines are matched across windows, files and lists by lineKey only.
struct SpectralLineEntry {
    QUuid id;
    QString label;                   ///< trimmed, never empty
    std::vector<double> wavelengths; ///< rest wavelengths in Å, ascending; a multiplet has several
    bool isEnabled = false;          ///< drawn on the plot
    bool isCustom = false;           ///< a user line rather than a catalogue line
    bool operator==(const SpectralLineEntry&) const = default;
};

/// A named set of line keys that switches lines on when applied.
struct AnnotationListEntry {
    QUuid id;     ///< persisted; kept when the list is replaced under the same name
    QString name; ///< trimmed, never empty
    QSet<QString> enabledLineKeys;
    bool operator==(const AnnotationListEntry&) const = default;
};

/// The y axis title choice; the raw text is also the label drawn beside the axis.
enum class YAxisLabelOption { relativeIntensity, flux };

/// Every YAxisLabelOption, in the order the label menu lists them.
std::vector<YAxisLabelOption> allYAxisLabelOptions();

/// The option's raw text, which is also the y axis title: "Relative Intensity" or
/// "Flux (erg/cm²/sec/Å)".
QString yAxisLabelRawText(YAxisLabelOption option);

/// The option whose raw text is exactly `rawText`, or absent.
std::optional<YAxisLabelOption> yAxisLabelOptionFromRawText(const QString& rawText);

/// A copy of one window's annotation settings.
struct ChartSettingsSnapshot {
    std::vector<SpectralLineEntry> spectralLines;
    std::vector<AnnotationListEntry> annotationLists;
    QString customChartTitle;
    YAxisLabelOption yAxisLabelOption = YAxisLabelOption::relativeIntensity;
};

/// The persisted form of a custom line.
struct CustomSpectralLineRecord {
    QString label;
    std::vector<double> wavelengths;
    bool operator==(const CustomSpectralLineRecord&) const = default;
};

/// The persisted form of an annotation list.
struct AnnotationListRecord {
    QUuid id;
    QString name;
    QStringList enabledLineKeys;
    bool operator==(const AnnotationListRecord&) const = default;
};

} // namespace halvane
