#include "AnnotationListImport.h"

#include "SpectralLineParsing.h"

#include <QStringList>

#include <algorithm>

QString annotationListImportErrorDescription(AnnotationListImportError error) {
    switch (error) {
    case AnnotationListImportError::unreadableFile:
        return QStringLiteral("Failed to read the selected CSV file.");
    case AnnotationListImportError::emptyImport:
        return QStringLiteral("No valid spectral lines were found in the CSV.");
    case AnnotationListImportError::missingListName:
        return QStringLiteral("Could not determine a custom list name for this CSV.");
    }
    return {};
}

AnnotationListCSV parseAnnotationListCSV(const QString& text, const QString& fallbackName) {
    AnnotationListCSV result;
    result.name = fallbackName.trimmed();
    for (const QString& rawLine : splitTextLines(text)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList fields = splitCSVFields(line);
        if (fields.size() < 2) {
            continue;
        }
        const QString first = fields.first().trimmed();
        if (first.isEmpty()) {
            continue;
        }
        const QString firstLowered = first.toLower();
        if (firstLowered == u"list name" || firstLowered == u"list" || firstLowered == u"name") {
            const QString value = fields.at(1).trimmed();
            if (!value.isEmpty()) {
                result.name = value;
            }
            continue;
        }
        std::vector<double> wavelengths = parseWavelengths(fields.mid(1).join(u','));
        if (wavelengths.empty()) {
            continue;
        }
        std::sort(wavelengths.begin(), wavelengths.end());
        result.rows.push_back(AnnotationListCSVRow{first, std::move(wavelengths)});
    }
    return result;
}

QString fileNameWithoutExtension(const QString& filePath) {
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const QString name = slash < 0 ? filePath : filePath.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) {
        return name;
    }
    return name.left(dot);
}
