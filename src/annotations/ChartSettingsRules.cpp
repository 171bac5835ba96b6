/*
 * Holds the inspector's decisions that need no store: how a line's value is shown, how a typed
 * wavelength and the add row are checked, the replace confirmation's title, whether a selected
 * list still exists, and what Save Current does with a typed name. Each function works only on its
 * arguments.
 */
#include "ChartSettingsRules.h"

#include "ListNames.h"
#include "data/DecimalInput.h"

#include <cmath>

namespace halvane {

QString lineValueText(const SpectralLineEntry& line) {
    if (line.wavelengths.empty()) {
        return {};
    }
    if (line.wavelengths.size() == 1) {
        // A single line at 6562.8 shows "6562.800"; a line with more than one wavelength shows the
        // count, for example "2 lines".
        return formatCFixed(line.wavelengths.front(), 3);
    }
    return QString::number(line.wavelengths.size()) + QStringLiteral(" lines");
}

std::optional<double> parseLineValue(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<double> value = parseNumberInLocaleOrWithPoint(trimmed, locale);
    // The store refuses a wavelength the file could not hold; reporting it here keeps "Add" from
    // clearing the row as if the line had been added.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

QString replaceConfirmationTitle(const std::optional<QString>& pendingName) {
    // An empty name is treated like no name and gives the general title.
    if (pendingName && !pendingName->isEmpty()) {
        return QStringLiteral("Do you wish to replace the custom list \"") + *pendingName +
               QStringLiteral("\"?");
    }
    return QStringLiteral("Do you wish to replace this custom list?");
}

std::optional<QUuid> validateSelectedAnnotationList(const std::optional<QUuid>& selectedListId,
                                                    const std::vector<AnnotationListEntry>& lists) {
    // No selection stays no selection; otherwise the id survives only if some list still carries
    // it.
    if (!selectedListId) {
        return std::nullopt;
    }
    for (const AnnotationListEntry& list : lists) {
        if (list.id == *selectedListId) {
            return selectedListId;
        }
    }
    return std::nullopt;
}

SaveCurrentDecision decideSaveCurrent(const QString& typedName,
                                      const std::vector<AnnotationListEntry>& lists) {
    const QString name = typedName.trimmed();
    if (name.isEmpty()) {
        return SaveCurrentRefused{chartsettingstexts::enterListName()};
    }
    for (const AnnotationListEntry& list : lists) {
        // The first existing list whose name matches asks for confirmation, carrying the typed
        // trimmed name rather than the stored one.
        if (listNamesMatch(list.name, name)) {
            return SaveCurrentNeedsReplaceConfirmation{name};
        }
    }
    return SaveCurrentAsNewList{name};
}

std::variant<CustomLineInput, QString> checkCustomLineInput(const QString& labelText,
                                                            const QString& valueText, const QLocale& locale) {
    const QString label = labelText.trimmed();
    // The label is checked before the value, so a row with both blank reports the missing label.
    if (label.isEmpty()) {
        return chartsettingstexts::enterLineLabel();
    }
    const std::optional<double> value = parseLineValue(valueText, locale);
    if (!value) {
        return chartsettingstexts::enterValidNumber();
    }
    return CustomLineInput{label, *value};
}

} // namespace halvane
