#pragma once

#include "SpectralLineRecords.h"

#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

namespace halvane {

/// The inspector's own texts, exactly as the user sees them.
namespace chartsettingstexts {
inline QString noSpectralLines() {
    return QStringLiteral("No spectral lines loaded.");
}
inline QString enterListName() {
    return QStringLiteral("Enter a list name.");
}
inline QString enterLineLabel() {
    return QStringLiteral("Enter a line label.");
}
inline QString enterValidNumber() {
    return QStringLiteral("Enter a valid numeric value.");
}
inline QString selectList() {
    return QStringLiteral("Select list");
}
inline QString removeLineTitle() {
    return QStringLiteral("Are you sure you want to remove this line?");
}
inline QString restoreDefaultsTitle() {
    return QStringLiteral("Restore the default annotation list? This will remove all custom spectral lines.");
}
inline QString deleteListTitle() {
    return QStringLiteral("Are you sure you want to permanently delete this custom list?");
}
} // namespace chartsettingstexts

/// The Value column of a line: "" without wavelengths, the one wavelength as "%.3f" (C locale), or
/// the count followed by " lines" for a multiplet ("3 lines").
QString lineValueText(const SpectralLineEntry& line);

/// The wavelength typed into the add row: trimmed; absent when empty; read in `locale`'s
/// conventions, failing that with "," read as a decimal point. Absent for infinities and NaN too,
/// which no line can hold.
std::optional<double> parseLineValue(const QString& text, const QLocale& locale = QLocale());

/// The replace confirmation's title for the name waiting for it: "Do you wish to replace the custom
/// list "<name>"?", or "Do you wish to replace this custom list?" without a name.
QString replaceConfirmationTitle(const std::optional<QString>& pendingName);

/// The list selection kept valid: absent when no list has the selected id any more.
std::optional<QUuid> validateSelectedAnnotationList(const std::optional<QUuid>& selectedListId,
                                                    const std::vector<AnnotationListEntry>& lists);

/// What "Save Current" does with the typed name.
struct SaveCurrentRefused {
    QString message; ///< "Enter a list name."
};
struct SaveCurrentNeedsReplaceConfirmation {
    QString trimmedName; ///< matches an existing list ignoring case and diacritics
};
struct SaveCurrentAsNewList {
    QString trimmedName;
};
using SaveCurrentDecision =
    std::variant<SaveCurrentRefused, SaveCurrentNeedsReplaceConfirmation, SaveCurrentAsNewList>;

/// Decides "Save Current" for the typed name against the existing lists.
SaveCurrentDecision decideSaveCurrent(const QString& typedName,
                                      const std::vector<AnnotationListEntry>& lists);

/// A custom line ready to add: trimmed label and wavelength (Å).
struct CustomLineInput {
    QString label;
    double wavelength = 0.0;
};

/// Checks the add row: a blank label gives "Enter a line label." (checked first), a value that is
/// blank or not a number "Enter a valid numeric value.".
std::variant<CustomLineInput, QString>
checkCustomLineInput(const QString& labelText, const QString& valueText, const QLocale& locale = QLocale());

} // namespace halvane
