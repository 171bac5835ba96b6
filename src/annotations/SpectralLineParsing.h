#pragma once

#include "SpectralLineRecords.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace halvane {

/// The text split at every line break: line feed, vertical tab, form feed, carriage return, a
/// carriage return + line feed pair (one break), U+0085, U+2028 and U+2029. Empty pieces are
/// dropped; the pieces are not trimmed.
QStringList splitTextLines(const QString& text);

/// One line of comma-separated text split into its fields. A double quote toggles quoting (a doubled
/// quote inside quotes is one literal quote); a comma outside quotes ends a field; an unclosed quote
/// runs to the end of the line. The last field is always appended, even when empty ("a,b," gives
/// three fields). Fields are not trimmed.
QStringList splitCSVFields(const QString& line);

/// The wavelengths written in `text`, in order of appearance, duplicates included, unsorted (Å).
/// Tokens are runs of the characters "0123456789+-.eE"; each token must be one whole C-locale
/// decimal number (optional sign, digits with an optional point, optional exponent), otherwise it is
/// dropped silently, as is a number too large or too small for a double.
std::vector<double> parseWavelengths(const QString& text);

/// A CSV row that names something: its first field (trimmed, non-empty) and the fields after it.
struct LabelledCSVRow {
    QString label;
    QStringList valueFields;
};

/// The labelled row of one line of a line catalogue or list file; absent for a blank line, a "#"
/// comment, fewer than two fields or an empty first field.
std::optional<LabelledCSVRow> labelledCSVRow(const QString& rawLine);

/// The wavelengths of a row's value fields (joined with "," and tokenized), ascending.
std::vector<double> sortedWavelengths(const QStringList& valueFields);

/// The line catalogue's rows as entries, in row order: one row per line, label first, then one or
/// more wavelength fields. Blank rows, "#" comments, rows with fewer than two fields, an empty label
/// or no wavelength are skipped. Every entry gets a fresh id, is disabled and is not custom.
std::vector<SpectralLineEntry> parseSpectralLineCSV(const QString& text);

} // namespace halvane
