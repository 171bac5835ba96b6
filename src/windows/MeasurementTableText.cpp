/*
 * Turns measurement rows into text three ways: cells of the on-screen table, tab-separated text
 * and CSV bytes. The table has its own column list and titles. It shows numbers to six significant
 * digits with errors to two, and sorts on the raw numbers behind the cells. Both exports read one
 * static field list, so header and row cells always come in the same order and count. Exported
 * numbers carry ten significant digits, and each error has a column of its own. Absent values
 * become empty text, and that includes every Gaussian value of a row without a fit.
 */
#include "MeasurementTableText.h"

#include <cstdio>
#include <functional>

namespace halvane {

namespace {

using OptionalValue = std::optional<double>;

// snprintf cuts the text to fit the 64-byte buffer, which "%.10g" of a double never fills. The
// digits, sign, point and exponent are ASCII, so Latin-1 decoding is enough.
QString formatted(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

// Six significant digits, so 6562.8174 shows as "6562.82" and 1.23e-7 as "1.23e-07". An absent
// value shows nothing.
QString shown(const OptionalValue& value) {
    return value ? formatted("%.6g", *value) : QString();
}

// Example: a value of 12.3456 with an error of 0.0347 shows "12.3456 ± 0.035". An absent value
// shows nothing even when an error exists, and an absent error leaves just the value.
QString shownWithError(const OptionalValue& value, const OptionalValue& error) {
    if (!value) {
        return {};
    }
    return error ? shown(value) + QStringLiteral(" ± ") + formatted("%.2g", *error) : shown(value);
}

// Exports keep ten significant digits, more than the table shows, so the copied values lose less
// precision.
QString exported(const OptionalValue& value) {
    return value ? formatted("%.10g", *value) : QString();
}

// The pointer points into the row's own optional, so it is valid only while `row` is alive and
// unchanged.
const GaussianLineFit* fitOf(const MeasurementRow& row) {
    return row.measurement.gaussian ? &*row.measurement.gaussian : nullptr;
}

// A pointer to member lets one helper read any plain double field of the fit. A row without a fit
// gives no value.
OptionalValue fitValue(const MeasurementRow& row, double GaussianLineFit::*field) {
    const GaussianLineFit* fit = fitOf(row);
    return fit ? OptionalValue(fit->*field) : std::nullopt;
}

// This is for fit fields that are themselves optional. A missing fit and a missing field both give
// no value.
OptionalValue fitOptional(const MeasurementRow& row, std::optional<double> GaussianLineFit::*field) {
    const GaussianLineFit* fit = fitOf(row);
    return fit ? fit->*field : std::nullopt;
}

// Every source other than sidebands is titled DER_SNR.
QString noiseSourceTitle(NoiseSource source) {
    return source == NoiseSource::sidebands ? QStringLiteral("sidebands") : QStringLiteral("DER_SNR");
}

/// One exported field: its header and how it is read off a row (numbers) or written (text).
struct ExportField {
    QString header;
    // This takes the whole row, so text fields and number fields share one type.
    std::function<QString(const MeasurementRow&)> text;
};

// value is captured by copy, so the returned field outlives the argument. An absent number becomes
// an empty field, and a present one is written with "%.10g".
ExportField numberField(QString header, std::function<OptionalValue(const MeasurementRow&)> value) {
    return ExportField{std::move(header),
                       [value](const MeasurementRow& row) { return exported(value(row)); }};
}

// The list is built once, on the first call, and its order is the column order of both the header
// and every row. Because each header sits next to its reader, the two cannot drift apart. Flags
// are joined with single spaces here, unlike the table's ", ".
const std::vector<ExportField>& exportFields() {
    using F = GaussianLineFit;
    static const std::vector<ExportField> fields{
        {QStringLiteral("Series"), [](const MeasurementRow& row) { return row.seriesName; }},
        numberField(QStringLiteral("Range Start (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.settings.range.lo; }),
        numberField(QStringLiteral("Range End (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.settings.range.hi; }),
        {QStringLiteral("Continuum"),
         [](const MeasurementRow& row) {
             // The continuum mode is exported as its title text ("Ends", "Sidebands" or
             // "Normalised").
             return continuumModeTitle(row.measurement.settings.continuumMode);
         }},
        numberField(QStringLiteral("Flux (intensity·Å)"),
                    [](const MeasurementRow& row) { return row.measurement.flux; }),
        numberField(QStringLiteral("Flux Error (intensity·Å)"),
                    [](const MeasurementRow& row) { return row.measurement.fluxError; }),
        numberField(QStringLiteral("W (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.equivalentWidth; }),
        numberField(QStringLiteral("W Error (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.equivalentWidthError; }),
        numberField(QStringLiteral("Centroid (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.centroid; }),
        numberField(QStringLiteral("Centroid Error (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.centroidError; }),
        numberField(QStringLiteral("FWHM (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.fwhm; }),
        numberField(QStringLiteral("Moment FWHM (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.momentFWHM; }),
        numberField(QStringLiteral("Gaussian Centre (Å)"),
                    [](const MeasurementRow& row) { return fitValue(row, &F::centre); }),
        numberField(QStringLiteral("Gaussian Centre Error (Å)"),
                    [](const MeasurementRow& row) { return fitValue(row, &F::centreError); }),
        numberField(QStringLiteral("Gaussian FWHM (Å)"),
                    [](const MeasurementRow& row) { return fitValue(row, &F::fwhm); }),
        numberField(QStringLiteral("Gaussian FWHM Error (Å)"),
                    [](const MeasurementRow& row) { return fitValue(row, &F::fwhmError); }),
        numberField(QStringLiteral("Gaussian Flux (intensity·Å)"),
                    [](const MeasurementRow& row) { return fitValue(row, &F::flux); }),
        numberField(QStringLiteral("Gaussian Flux Error (intensity·Å)"),
                    [](const MeasurementRow& row) { return fitValue(row, &F::fluxError); }),
        numberField(QStringLiteral("Gaussian W (Å)"),
                    [](const MeasurementRow& row) { return fitOptional(row, &F::equivalentWidth); }),
        numberField(QStringLiteral("Gaussian W Error (Å)"),
                    [](const MeasurementRow& row) { return fitOptional(row, &F::equivalentWidthError); }),
        numberField(QStringLiteral("Reduced Chi-Square"),
                    [](const MeasurementRow& row) { return fitOptional(row, &F::reducedChiSquare); }),
        numberField(QStringLiteral("Rest Wavelength (Å)"),
                    [](const MeasurementRow& row) { return row.measurement.rest; }),
        numberField(QStringLiteral("z"), [](const MeasurementRow& row) { return row.measurement.z; }),
        numberField(QStringLiteral("cz (km/s)"),
                    [](const MeasurementRow& row) { return row.measurement.czKmS; }),
        numberField(QStringLiteral("Noise Sigma (intensity)"),
                    [](const MeasurementRow& row) { return row.measurement.noiseSigma; }),
        {QStringLiteral("Noise Source"),
         [](const MeasurementRow& row) { return noiseSourceTitle(row.measurement.noiseSource); }},
        {QStringLiteral("Flags"),
         [](const MeasurementRow& row) { return measurementFlagNames(row.measurement.flags).join(u' '); }},
    };
    return fields;
}

// Only fields containing a comma, a double quote, CR or LF are quoted, and any inner quotes are
// doubled. For example, a"b becomes "a""b", and Fe II, blend becomes "Fe II, blend".
QString csvField(const QString& field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r')) {
        return field;
    }
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// There is no quoting in tab-separated text, so tabs and line breaks become spaces. This keeps
// each row on one line with a fixed cell count. The change is made on a copy taken by value.
QString tabField(QString field) {
    for (QChar& character : field) {
        if (character == u'\t' || character == u'\n' || character == u'\r') {
            character = u' ';
        }
    }
    return field;
}

} // namespace

// Unlike the export, the table merges the range ends into one column and shows errors inside their
// value's cell.
const std::vector<MeasurementColumn>& measurementTableColumns() {
    using C = MeasurementColumn;
    static const std::vector<MeasurementColumn> columns{
        C::series,
        C::range,
        C::continuum,
        C::flux,
        C::equivalentWidth,
        C::centroid,
        C::fwhm,
        C::momentFWHM,
        C::gaussianCentre,
        C::gaussianFWHM,
        C::gaussianFlux,
        C::gaussianEquivalentWidth,
        C::reducedChiSquare,
        C::restWavelength,
        C::redshift,
        C::velocity,
        C::noise,
        C::flags,
    };
    return columns;
}

// Only series, continuum and flags hold text, and every other column is numeric.
bool isNumericMeasurementColumn(MeasurementColumn column) {
    return column != MeasurementColumn::series && column != MeasurementColumn::continuum &&
           column != MeasurementColumn::flags;
}

// An enum value that no case names falls through to an empty title.
QString measurementColumnTitle(MeasurementColumn column) {
    switch (column) {
    case MeasurementColumn::series:
        return QStringLiteral("Series");
    case MeasurementColumn::range:
        return QStringLiteral("Range (Å)");
    case MeasurementColumn::continuum:
        return QStringLiteral("Continuum");
    case MeasurementColumn::flux:
        return QStringLiteral("Flux (intensity·Å)");
    case MeasurementColumn::equivalentWidth:
        return QStringLiteral("W (Å)");
    case MeasurementColumn::centroid:
        return QStringLiteral("Centroid (Å)");
    case MeasurementColumn::fwhm:
        return QStringLiteral("FWHM (Å)");
    case MeasurementColumn::momentFWHM:
        return QStringLiteral("Moment FWHM (Å)");
    case MeasurementColumn::gaussianCentre:
        return QStringLiteral("Gauss Centre (Å)");
    case MeasurementColumn::gaussianFWHM:
        return QStringLiteral("Gauss FWHM (Å)");
    case MeasurementColumn::gaussianFlux:
        return QStringLiteral("Gauss Flux (intensity·Å)");
    case MeasurementColumn::gaussianEquivalentWidth:
        return QStringLiteral("Gauss W (Å)");
    case MeasurementColumn::reducedChiSquare:
        return QStringLiteral("χ²ᵣ");
    case MeasurementColumn::restWavelength:
        return QStringLiteral("λ0 (Å)");
    case MeasurementColumn::redshift:
        return QStringLiteral("z");
    case MeasurementColumn::velocity:
        return QStringLiteral("cz (km/s)");
    case MeasurementColumn::noise:
        return QStringLiteral("Noise σ (intensity)");
    case MeasurementColumn::flags:
        return QStringLiteral("Flags");
    }
    return {};
}

QString continuumModeTitle(ContinuumMode mode) {
    switch (mode) {
    case ContinuumMode::ends:
        return QStringLiteral("Ends");
    case ContinuumMode::sidebands:
        return QStringLiteral("Sidebands");
    case ContinuumMode::normalised:
        return QStringLiteral("Normalised");
    }
    return {};
}

// Text columns have no sort value. Range sorts by its start and noise by sigma alone. Gaussian
// columns give none for a row without a fit.
std::optional<double> measurementCellSortValue(const MeasurementRow& row, MeasurementColumn column) {
    using F = GaussianLineFit;
    const LineMeasurement& m = row.measurement;
    switch (column) {
    case MeasurementColumn::series:
    case MeasurementColumn::continuum:
    case MeasurementColumn::flags:
        return std::nullopt;
    case MeasurementColumn::range:
        return m.settings.range.lo;
    case MeasurementColumn::flux:
        return m.flux;
    case MeasurementColumn::equivalentWidth:
        return m.equivalentWidth;
    case MeasurementColumn::centroid:
        return m.centroid;
    case MeasurementColumn::fwhm:
        return m.fwhm;
    case MeasurementColumn::momentFWHM:
        return m.momentFWHM;
    case MeasurementColumn::gaussianCentre:
        return fitValue(row, &F::centre);
    case MeasurementColumn::gaussianFWHM:
        return fitValue(row, &F::fwhm);
    case MeasurementColumn::gaussianFlux:
        return fitValue(row, &F::flux);
    case MeasurementColumn::gaussianEquivalentWidth:
        return fitOptional(row, &F::equivalentWidth);
    case MeasurementColumn::reducedChiSquare:
        return fitOptional(row, &F::reducedChiSquare);
    case MeasurementColumn::restWavelength:
        return m.rest;
    case MeasurementColumn::redshift:
        return m.z;
    case MeasurementColumn::velocity:
        return m.czKmS;
    case MeasurementColumn::noise:
        return m.noiseSigma;
    }
    return std::nullopt;
}

QString measurementCellText(const MeasurementRow& row, MeasurementColumn column) {
    using F = GaussianLineFit;
    const LineMeasurement& m = row.measurement;
    switch (column) {
    case MeasurementColumn::series:
        return row.seriesName;
    case MeasurementColumn::range:
        // Both ends use six significant digits, joined by an en dash. For example: "6560–6566".
        return shown(m.settings.range.lo) + QStringLiteral("–") + shown(m.settings.range.hi);
    case MeasurementColumn::continuum:
        return continuumModeTitle(m.settings.continuumMode);
    case MeasurementColumn::flux:
        return shownWithError(m.flux, m.fluxError);
    case MeasurementColumn::equivalentWidth:
        return shownWithError(m.equivalentWidth, m.equivalentWidthError);
    case MeasurementColumn::centroid:
        return shownWithError(m.centroid, m.centroidError);
    case MeasurementColumn::gaussianCentre:
        return shownWithError(fitValue(row, &F::centre), fitValue(row, &F::centreError));
    case MeasurementColumn::gaussianFWHM:
        return shownWithError(fitValue(row, &F::fwhm), fitValue(row, &F::fwhmError));
    case MeasurementColumn::gaussianFlux:
        return shownWithError(fitValue(row, &F::flux), fitValue(row, &F::fluxError));
    case MeasurementColumn::gaussianEquivalentWidth:
        return shownWithError(fitOptional(row, &F::equivalentWidth),
                              fitOptional(row, &F::equivalentWidthError));
    case MeasurementColumn::noise:
        // The source always follows in parentheses. For example: "0.0123 (sidebands)".
        return shown(m.noiseSigma) + QStringLiteral(" (") + noiseSourceTitle(m.noiseSource) + u')';
    case MeasurementColumn::flags:
        // The table separates flags with ", ", while both exports use a single space.
        return measurementFlagNames(m.flags).join(QStringLiteral(", "));
    case MeasurementColumn::fwhm:
    case MeasurementColumn::momentFWHM:
    case MeasurementColumn::reducedChiSquare:
    case MeasurementColumn::restWavelength:
    case MeasurementColumn::redshift:
    case MeasurementColumn::velocity:
        // These columns carry no error, so the cell reuses the sort value. The shown text and the
        // sort order then come from the same number.
        return shown(measurementCellSortValue(row, column));
    }
    return {};
}

QStringList measurementExportHeader() {
    QStringList header;
    for (const ExportField& field : exportFields()) {
        header << field.header;
    }
    return header;
}

QStringList measurementExportFields(const MeasurementRow& row) {
    QStringList fields;
    for (const ExportField& field : exportFields()) {
        // The fields are read in the same order as measurementExportHeader, so each cell lines up
        // under its header.
        fields << field.text(row);
    }
    return fields;
}

QString measurementsTabSeparatedText(std::span<const MeasurementRow> rows) {
    // Every line, the last one included, ends with '\n'. An empty span gives the header line
    // alone.
    const auto line = [](const QStringList& fields) -> QString {
        QStringList cleaned;
        for (const QString& field : fields) {
            cleaned << tabField(field);
        }
        return cleaned.join(u'\t') + u'\n';
    };
    QString text = line(measurementExportHeader());
    for (const MeasurementRow& row : rows) {
        text += line(measurementExportFields(row));
    }
    return text;
}

// Lines end with CRLF and quoting follows csvField. The text is encoded as UTF-8 because the
// headers contain non-ASCII characters such as Å and ·. An empty span gives the header line alone.
QByteArray measurementsCsv(std::span<const MeasurementRow> rows) {
    const auto line = [](const QStringList& fields) -> QString {
        QStringList quoted;
        for (const QString& field : fields) {
            quoted << csvField(field);
        }
        return quoted.join(u',') + QStringLiteral("\r\n");
    };
    QString text = line(measurementExportHeader());
    for (const MeasurementRow& row : rows) {
        text += line(measurementExportFields(row));
    }
    return text.toUtf8();
}

} // namespace halvane
