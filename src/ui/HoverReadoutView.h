#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace halvane {

/// The value box of a readout: centred text in a 22-point high box with a 1.5-point outline.
class HoverReadoutValueBox : public QLabel {
    Q_OBJECT
public:
    explicit HoverReadoutValueBox(QWidget* parent = nullptr);

    /// Shows `value`, named `accessibleName` with the value as its description, in a box at least
    /// `minimumWidth` points wide and wide enough for the whole text.
    void showValue(const QString& value, double minimumWidth, const QString& accessibleName);

    /// The room (points) between the text and each side of the box.
    static constexpr int textMargin = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The readout over the plot's top-right corner: "Wavelength:" or "Velocity:" and the value under
/// the pointer, then "Flux:" and the intensity of the sample there. It does not take the pointer, so
/// hovering goes on underneath. Screen readers find each value box by its name ("Wavelength" or
/// "Velocity", and "Flux"), with the shown value as its description. The row is as wide as its
/// texts need.
class HoverReadoutView : public QWidget {
    Q_OBJECT
public:
    /// The readout row's height (points).
    static constexpr int rowHeight = 28;

    explicit HoverReadoutView(QWidget* parent = nullptr);

    /// Shows `label` and `value` in a value box at least `valueWidth` points wide, named
    /// `accessibleName`.
    void setReadout(const QString& label, const QString& value, double valueWidth,
                    const QString& accessibleName);
    /// The same for the flux readout beside it.
    void setFluxReadout(const QString& label, const QString& value, double valueWidth,
                        const QString& accessibleName);

    QString labelText() const;
    QString valueText() const;
    HoverReadoutValueBox* valueBox() const { return m_value; }
    QLabel* label() const { return m_label; }

    QString fluxLabelText() const;
    QString fluxValueText() const;
    HoverReadoutValueBox* fluxValueBox() const { return m_fluxValue; }
    QLabel* fluxLabel() const { return m_fluxLabel; }

private:
    QLabel* m_label = nullptr;
    HoverReadoutValueBox* m_value = nullptr;
    QLabel* m_fluxLabel = nullptr;
    HoverReadoutValueBox* m_fluxValue = nullptr;
};

} // namespace halvane
