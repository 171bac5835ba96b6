#include "ListNames.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace halvane {

QString foldedListName(const QString& name) {
    // Fold case first, then decompose, so that whatever folding yields loses its marks as well.
    const QString decomposed = name.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString withoutMarks;
    withoutMarks.reserve(decomposed.size());
    const qsizetype length = decomposed.size();
    for (qsizetype i = 0; i < length; ++i) {
        // Marks outside the BMP come as surrogate pairs; judge the whole code point.
        char32_t codePoint = decomposed.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(codePoint) && i + 1 < length && decomposed.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
            units = 2;
        }
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing) {
            withoutMarks.append(decomposed.constData() + i, units);
        }
        i += units - 1;
    }
    return withoutMarks;
}

bool listNamesMatch(const QString& a, const QString& b) {
    return foldedListName(a) == foldedListName(b);
}

void sortAnnotationListsByName(std::vector<AnnotationListEntry>& lists) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lists.begin(), lists.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

} // namespace halvane
