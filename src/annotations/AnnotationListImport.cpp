/*
 * Turns a list CSV's text into a list name and its line rows, and supplies the import error texts
 * and the fallback name taken from a file path. Name rows only set the name and never become line
 * rows. A later non-empty name row replaces an earlier one.
 */
#include "AnnotationListImport.h"

#include "SpectralLineParsing.h"

#include <QStringList>

#include <algorithm>

namespace halvane {

QString annotationListImportErrorDescription(AnnotationListImportError error) {
    switch (error) {
    case AnnotationListImportError::unreadableFile:
        return QStringLiteral("Failed to read the selected CSV file.");
    case AnnotationListImportError::emptyImport:
        return QStringLiteral("No valid spectral lines were found in the CSV.");
    case AnnotationListImportError::missingListName:
        return QStringLiteral("Could not determine a custom list name for this CSV.");
    }
    // Reached only for a value outside the enum's three cases, which gives an empty text.
    return {};
}

AnnotationListCSV parseAnnotationListCSV(const QString& text, const QString& fallbackName) {
    AnnotationListCSV result;
    result.name = fallbackName.trimmed();
    for (const QString& rawLine : splitTextLines(text)) {
        std::optional<LabelledCSVRow> row = labelledCSVRow(rawLine);
        if (!row) {
            continue;
        }
        const QString firstLowered = row->label.toLower();
        if (firstLowered == u"list name" || firstLowered == u"list" || firstLowered == u"name") {
            const QString value = row->valueFields.first().trimmed();
            // A name row with an empty value leaves the current name, whether fallback or from an
            // earlier row, in place.
            if (!value.isEmpty()) {
                result.name = value;
            }
            continue;
        }
        // Rows that yield no wavelength are dropped here, so each kept row has at least one.
        std::vector<double> wavelengths = sortedWavelengths(row->valueFields);
        if (!wavelengths.empty()) {
            result.rows.push_back(AnnotationListCSVRow{std::move(row->label), std::move(wavelengths)});
        }
    }
    return result;
}

QString fileNameWithoutExtension(const QString& filePath) {
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const QString name = slash < 0 ? filePath : filePath.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot is -1 when there is no dot and 0 for a leading dot, as in ".csv"; both keep the whole
    // name, while "archive." gives "archive".
    if (dot <= 0) {
        return name;
    }
    return name.left(dot);
}

} // namespace halvane
