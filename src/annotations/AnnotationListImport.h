#pragma once

#include <QString>

#include <vector>

namespace halvane {

/// Why a custom list CSV could not be imported.
enum class AnnotationListImportError { unreadableFile, emptyImport, missingListName };

/// The user-facing description, shown after "List import failed: ".
QString annotationListImportErrorDescription(AnnotationListImportError error);

/// One usable line row of a list CSV.
struct AnnotationListCSVRow {
    QString label;                   ///< trimmed, never empty
    std::vector<double> wavelengths; ///< Å, ascending, at least one
    bool operator==(const AnnotationListCSVRow&) const = default;
};

/// What a list CSV says: the list's name and its line rows in file order.
struct AnnotationListCSV {
    QString name; ///< the last non-empty name row's value, else the trimmed fallback; may be empty
    std::vector<AnnotationListCSVRow> rows;
};

/// Parses a list CSV. A row whose first field is "list name", "list" or "name" (any case) names the
/// list by its second field; any other row with a label and at least one wavelength is a line row.
/// Blank rows, "#" comments and unusable rows are skipped. `fallbackName` (the file name without its
/// extension) names the list when no name row has a value.
AnnotationListCSV parseAnnotationListCSV(const QString& text, const QString& fallbackName);

/// The last path component of `filePath` with its final extension removed ("a/Balmer.v2.csv" gives
/// "Balmer.v2"); a name that is only an extension (".csv") is kept whole, as it names a hidden file.
QString fileNameWithoutExtension(const QString& filePath);

} // namespace halvane
