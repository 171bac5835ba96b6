#pragma once

#include "plot/VelocityPlotSetup.h"

#include <QGroupBox>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace halvane {

class TrimmedDecimalSpinBox;

/// The window values the velocity group shows and reacts to.
struct VelocityWindowValues {
    PlotXAxisMode xAxisMode;
    std::vector<VelocityOverlayEntry> velocityOverlays;
    bool normaliseVelocityOverlays = true;
    double velocityOverlayYShift = 0.0;
};

/// What the group does to its window. The window connects each; an empty one does nothing.
struct VelocityPlotActions {
    /// "Create" with Overlay on in a velocity window: set the mode, the zoom and the overlays.
    std::function<void(const VelocityOverlayUpdate&)> applyOverlay;
    /// "Create" otherwise: the window's snapshot with these fields replaced, opened in a new tab.
    std::function<void(const VelocityNewTab&)> openInNewTab;
    /// A new X Range in a velocity window: set the mode, then the zoom.
    std::function<void(const VelocityAxisChange&)> applyVelocityRange;
    std::function<void(bool)> setNormaliseVelocityOverlays;
    std::function<void(double)> setVelocityOverlayYShift;
    /// The user left the Y Shift stepper: its next change is a new edit.
    std::function<void()> finishVelocityOverlayYShift;
};

/// The "Velocity Plot" group of the series sidebar: the rest wavelength (typed or picked from the
/// presets), Create with the Overlay and Normalise options, and the X Range and Y Shift steppers.
/// The inputs live here; the window's values come in through setWindowValues and changes go out
/// through the actions.
class VelocityPlotGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit VelocityPlotGroup(QWidget* parent = nullptr);

    void setActions(VelocityPlotActions actions);
    /// Whether the window has series ("Create" is disabled without).
    void setHasSeries(bool hasSeries);
    /// The window's current values. The first call counts as the group appearing: the inputs are
    /// taken from a velocity mode and the picker is synchronised with the text. Later the inputs are
    /// taken again when the mode changes to another setup; a mode that only shows another part of
    /// the same velocity setup (a zoom or a pan) leaves them, and so the shown domain, as they are.
    void setWindowValues(const VelocityWindowValues& values);

    /// "Create": validates the inputs and hands what to make to the window, or shows why not.
    void createVelocityPlot();

    QString zeroWavelengthText() const { return m_zeroWavelengthText; }
    QString selectedPresetId() const { return m_selectedPresetId; }
    double velocityRangeKmS() const { return m_velocityRangeKmS; }
    bool isOverlayEnabled() const { return m_isOverlayEnabled; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }

private:
    void takeZeroWavelengthText(const QString& text);
    void choosePreset(int row);
    void takeVelocityRange(double velocityRangeKmS);
    void setOverlayEnabled(bool isEnabled);
    void refreshOverlayOptions();
    void showPreset();

    VelocityPlotActions m_actions;
    VelocityWindowValues m_window;
    bool m_hasWindowValues = false;

    QString m_zeroWavelengthText = QStringLiteral("6562.801");
    QString m_selectedPresetId = QStringLiteral("6562.801");
    double m_velocityRangeKmS = 1500.0;
    bool m_isOverlayEnabled = false;
    std::optional<QString> m_errorMessage;

    QLineEdit* m_zeroWavelengthField = nullptr;
    QComboBox* m_presetPicker = nullptr;
    QPushButton* m_createButton = nullptr;
    QCheckBox* m_overlayBox = nullptr;
    QCheckBox* m_normaliseBox = nullptr;
    TrimmedDecimalSpinBox* m_velocityRangeStepper = nullptr;
    QWidget* m_yShiftGroup = nullptr;
    TrimmedDecimalSpinBox* m_yShiftStepper = nullptr;
    QLabel* m_errorLabel = nullptr;
};

} // namespace halvane
