#pragma once

#include "MeasurementRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// The columns of the Measurements table on screen, in order.
enum class MeasurementColumn {
    series,
    range,
    continuum,
    flux,
    equivalentWidth,
    centroid,
    fwhm,
    momentFWHM,
    gaussianCentre,
    gaussianFWHM,
    gaussianFlux,
    gaussianEquivalentWidth,
    reducedChiSquare,
    restWavelength,
    redshift,
    velocity,
    noise,
    flags,
};

/// Every column of the table, left to right.
const std::vector<MeasurementColumn>& measurementTableColumns();

/// Whether a column holds numbers (sorted by value) rather than text (series, continuum, flags).
bool isNumericMeasurementColumn(MeasurementColumn column);

/// A column's header, its unit in brackets where it has one: "Flux (intensity·Å)".
QString measurementColumnTitle(MeasurementColumn column);

/// A cell as shown: numbers with 6 significant digits, "value ± error" where the value has an
/// uncertainty, the range as "lo–hi", an empty text for an undefined value. The series name is
/// returned as it is, to be shown as plain text.
QString measurementCellText(const MeasurementRow& row, MeasurementColumn column);

/// What a numeric column sorts by (the value without its error); absent for text columns and for
/// undefined values.
std::optional<double> measurementCellSortValue(const MeasurementRow& row, MeasurementColumn column);

/// The name of a continuum mode as the table shows it: "Ends", "Sidebands", "Normalised".
QString continuumModeTitle(ContinuumMode mode);

/// The header of the copied and exported table: one field per value, each error its own field,
/// units in brackets.
QStringList measurementExportHeader();

/// One row's fields in measurementExportHeader() order: numbers as "%.10g" in the C locale, an
/// undefined value as an empty field, flags by name separated by spaces.
QStringList measurementExportFields(const MeasurementRow& row);

/// The rows as tab-separated text for the clipboard: the header line, then one line per row, each
/// line ending in "\n". Tabs and line breaks inside a field (a series name) become spaces, so the
/// table keeps its shape.
QString measurementsTabSeparatedText(std::span<const MeasurementRow> rows);

/// The rows as CSV (RFC 4180): the header line, then one line per row, each ending in CRLF; fields
/// holding a comma, a double quote or a line break are quoted, inner quotes doubled. UTF-8.
QByteArray measurementsCsv(std::span<const MeasurementRow> rows);

} // namespace halvane
