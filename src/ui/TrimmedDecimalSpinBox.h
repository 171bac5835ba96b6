#pragma once

#include <QDoubleSpinBox>

namespace halvane {

/// A stepper that shows its value as formatTrimmedDecimal writes it ("1500", "0.1") in a monospaced
/// font. Its text cannot be typed over: the value changes by the arrows, the arrow keys, Page
/// Up/Down and the wheel.
class TrimmedDecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TrimmedDecimalSpinBox(QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
};

} // namespace halvane
