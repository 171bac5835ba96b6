#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace halvane {

/// The value box of the hover readout: centred text in a 22-point high box with a 1.5-point outline.
class HoverReadoutValueBox : public QLabel {
    Q_OBJECT
public:
    explicit HoverReadoutValueBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The readout over the plot's top-right corner: "Wavelength:" or "Velocity:" and the value under
/// the pointer. It does not take the pointer, so hovering goes on underneath. Screen readers find
/// the value box by the name "Wavelength" or "Velocity", with the shown value as its description.
class HoverReadoutView : public QWidget {
    Q_OBJECT
public:
    /// The readout row's height (points).
    static constexpr int rowHeight = 28;

    explicit HoverReadoutView(QWidget* parent = nullptr);

    /// Shows `label` and `value` in a value box `valueWidth` points wide, named `accessibleName`.
    void setReadout(const QString& label, const QString& value, double valueWidth,
                    const QString& accessibleName);

    QString labelText() const;
    QString valueText() const;
    HoverReadoutValueBox* valueBox() const { return m_value; }

private:
    QLabel* m_label = nullptr;
    HoverReadoutValueBox* m_value = nullptr;
};

} // namespace halvane
