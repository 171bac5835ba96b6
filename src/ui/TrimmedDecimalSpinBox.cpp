#include "TrimmedDecimalSpinBox.h"

#include "data/DecimalInput.h"

#include <QFontDatabase>
#include <QLineEdit>

namespace halvane {

TrimmedDecimalSpinBox::TrimmedDecimalSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent) {
    setDecimals(6);
    // The text is not typed over, yet the spin box itself stays writable: a read-only spin box
    // refuses its own steps too.
    lineEdit()->setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setKeyboardTracking(false);
    setAccelerated(true);
}

QString TrimmedDecimalSpinBox::textFromValue(double value) const {
    return formatTrimmedDecimal(value);
}

double TrimmedDecimalSpinBox::valueFromText(const QString& text) const {
    return parseDecimalInput(text).value_or(value());
}

QValidator::State TrimmedDecimalSpinBox::validate(QString& text, int&) const {
    return parseDecimalInput(text) ? QValidator::Acceptable : QValidator::Intermediate;
}

} // namespace halvane
