/*
 * Builds the sidebar's velocity-plot controls and keeps them in step with one window. The inputs
 * live in members (m_zeroWavelengthText, m_selectedPresetId, m_velocityRangeKmS,
 * m_isOverlayEnabled) that the field, picker and steppers update through their signals.
 * setWindowValues pushes the window's state in, blocking signals where an echo back to the window
 * would be wrong. User changes go out through the callbacks in m_actions, and each one is skipped
 * while empty, so nothing reaches the window before setActions. Create runs planVelocityPlot on
 * the current inputs and either updates the overlays, opens a new tab or shows the error.
 */
#include "VelocityPlotGroup.h"

#include "PanelStyle.h"
#include "TrimmedDecimalSpinBox.h"
#include "plot/VelocityPresets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <limits>

namespace halvane {

namespace {

// The fixed width lines up the field and the picker in the wavelength and preset rows, and the
// buddy gives the field focus when the caption's shortcut is used.
QLabel* makeRowCaption(const QString& text, QWidget* buddy) {
    QLabel* caption = makeCaptionLabel(text);
    caption->setFixedWidth(76);
    caption->setBuddy(buddy);
    return caption;
}

// Row spacing differs by row: 12 for the caption and range rows, 6 for the action row so that its
// three widgets fit.
QHBoxLayout* makeRow(int spacing) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    return row;
}

} // namespace

VelocityPlotGroup::VelocityPlotGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Velocity Plot"), parent) {
    setAccessibleName(QStringLiteral("Velocity Plot"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    // Narrow side margins: the action row has to fit the narrowest sidebar.
    const QMargins margins = column->contentsMargins();
    column->setContentsMargins(6, margins.top() + 6, 6, margins.bottom() + 6);

    m_zeroWavelengthField = new QLineEdit(m_zeroWavelengthText);
    m_zeroWavelengthField->setAccessibleName(QStringLiteral("Wavelength"));
    m_zeroWavelengthField->setFixedWidth(120);
    QHBoxLayout* wavelengthRow = makeRow(12);
    wavelengthRow->addWidget(makeRowCaption(QStringLiteral("Wavelength"), m_zeroWavelengthField));
    wavelengthRow->addWidget(m_zeroWavelengthField);
    wavelengthRow->addStretch(1);
    column->addLayout(wavelengthRow);

    m_presetPicker = new QComboBox;
    m_presetPicker->setAccessibleName(QStringLiteral("Preset"));
    m_presetPicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_presetPicker->setMinimumContentsLength(8);
    m_presetPicker->setMaxVisibleItems(20);
    // Each preset's id is kept as item data, and showPreset and choosePreset find and read the
    // selection through that id rather than through a row index.
    for (const VelocityWavelengthPreset& row : velocityWavelengthPresets()) {
        m_presetPicker->addItem(row.label, row.id);
    }
    QHBoxLayout* presetRow = makeRow(12);
    presetRow->addWidget(makeRowCaption(QStringLiteral("Presets"), m_presetPicker));
    presetRow->addWidget(m_presetPicker, 1);
    column->addLayout(presetRow);

    m_createButton = makePanelButton(QStringLiteral("Create"));
    // The button stays disabled until setHasSeries(true).
    m_createButton->setEnabled(false);
    m_overlayBox = new QCheckBox(QStringLiteral("Overlay"));
    m_normaliseBox = new QCheckBox(QStringLiteral("Normalise"));
    QHBoxLayout* actionRow = makeRow(6);
    actionRow->addWidget(m_createButton);
    actionRow->addWidget(m_overlayBox);
    actionRow->addWidget(m_normaliseBox);
    actionRow->addStretch(1);
    column->addLayout(actionRow);

    m_velocityRangeStepper = new TrimmedDecimalSpinBox;
    m_velocityRangeStepper->setAccessibleName(QStringLiteral("X Range"));
    // The range is set before the value; otherwise the default QDoubleSpinBox range of 0 to 99.99
    // would clamp the initial 1500.
    m_velocityRangeStepper->setRange(velocityRangeMinimumKmS, velocityRangeMaximumKmS);
    m_velocityRangeStepper->setSingleStep(velocityRangeStepKmS);
    m_velocityRangeStepper->setValue(m_velocityRangeKmS);
    m_yShiftStepper = new TrimmedDecimalSpinBox;
    m_yShiftStepper->setAccessibleName(QStringLiteral("Y Shift"));
    // Practically unbounded; the spin box needs limits, and its width follows them.
    m_yShiftStepper->setRange(-99999.0, 99999.0);
    m_yShiftStepper->setSingleStep(velocityOverlayYShiftStep);
    m_yShiftStepper->setValue(0.0);
    // Each stepper as wide as its usual values (the spin box would otherwise size itself for its
    // limits), and 12 points between the groups rather than 18, so that both share one row in the
    // narrowest sidebar.
    const auto fitWidth = [](QDoubleSpinBox* stepper, const QString& widestText) {
        // The arrows and the frame take 24 pixels beside the text.
        stepper->setFixedWidth(stepper->fontMetrics().horizontalAdvance(widestText) + 24);
    };
    fitWidth(m_velocityRangeStepper, QStringLiteral("30000"));
    // With "-10.5" the width is the text's advance in the monospaced font plus 24, so values of
    // about that length fit without showing the limits' width.
    fitWidth(m_yShiftStepper, QStringLiteral("-10.5"));

    QHBoxLayout* rangeRow = makeRow(12);
    auto* xRangeGroup = new QHBoxLayout;
    xRangeGroup->setSpacing(4);
    QLabel* xRangeCaption = makeCaptionLabel(QStringLiteral("X Range"));
    xRangeCaption->setBuddy(m_velocityRangeStepper);
    xRangeGroup->addWidget(xRangeCaption);
    xRangeGroup->addWidget(m_velocityRangeStepper);
    rangeRow->addLayout(xRangeGroup);
    // Unlike the X Range group this one is a widget, so refreshOverlayOptions can enable or
    // disable its caption and stepper together.
    m_yShiftGroup = new QWidget;
    auto* yShiftLayout = new QHBoxLayout(m_yShiftGroup);
    yShiftLayout->setContentsMargins(0, 0, 0, 0);
    yShiftLayout->setSpacing(4);
    QLabel* yShiftCaption = makeCaptionLabel(QStringLiteral("Y Shift"));
    yShiftCaption->setBuddy(m_yShiftStepper);
    yShiftLayout->addWidget(yShiftCaption);
    yShiftLayout->addWidget(m_yShiftStepper);
    rangeRow->addWidget(m_yShiftGroup);
    rangeRow->addStretch(1);
    column->addLayout(rangeRow);

    m_errorLabel = makeErrorLabel();
    column->addWidget(m_errorLabel);

    // The picker shows the default preset id, and the overlay options start disabled because
    // Overlay is off and there are no window overlays yet.
    showPreset();
    refreshOverlayOptions();

    // The connections are made last, so the initial setText and setValue calls above run no
    // handler and send nothing to the window.
    connect(m_zeroWavelengthField, &QLineEdit::textChanged, this, &VelocityPlotGroup::takeZeroWavelengthText);
    connect(m_zeroWavelengthField, &QLineEdit::returnPressed, this, &VelocityPlotGroup::createVelocityPlot);
    // activated fires only for user picks, so a programmatic index change from showPreset never
    // reaches choosePreset.
    connect(m_presetPicker, &QComboBox::activated, this, &VelocityPlotGroup::choosePreset);
    connect(m_createButton, &QPushButton::clicked, this, &VelocityPlotGroup::createVelocityPlot);
    // toggled also reacts to setWindowValues' setChecked(true), so m_isOverlayEnabled follows both
    // the user and the window.
    connect(m_overlayBox, &QCheckBox::toggled, this, &VelocityPlotGroup::setOverlayEnabled);
    // clicked fires only for user clicks, so the window's own value set in setWindowValues is
    // never sent back.
    connect(m_normaliseBox, &QCheckBox::clicked, this, [this](bool isChecked) {
        if (m_actions.setNormaliseVelocityOverlays) {
            m_actions.setNormaliseVelocityOverlays(isChecked);
        }
    });
    // valueChanged fires for programmatic setValue too, which setWindowValues relies on to apply a
    // new range through takeVelocityRange.
    connect(m_velocityRangeStepper, &QDoubleSpinBox::valueChanged, this,
            &VelocityPlotGroup::takeVelocityRange);
    connect(m_yShiftStepper, &QDoubleSpinBox::valueChanged, this, [this](double shift) {
        if (m_actions.setVelocityOverlayYShift) {
            m_actions.setVelocityOverlayYShift(shift);
        }
    });
    connect(m_yShiftStepper, &QDoubleSpinBox::editingFinished, this, [this] {
        if (m_actions.finishVelocityOverlayYShift) {
            m_actions.finishVelocityOverlayYShift();
        }
    });
}

void VelocityPlotGroup::setActions(VelocityPlotActions actions) {
    m_actions = std::move(actions);
}

void VelocityPlotGroup::setHasSeries(bool hasSeries) {
    m_createButton->setEnabled(hasSeries);
}

void VelocityPlotGroup::setWindowValues(const VelocityWindowValues& values) {
    // On the first call both setupChanged and overlaysChanged are true, whatever the values are.
    const bool isAppearing = !m_hasWindowValues;
    // A zoom or a pan moves only the shown part of the same velocity setup; taking the range from it
    // would re-centre the domain through the stepper and overwrite a wavelength being typed.
    const bool setupChanged = isAppearing || (!(values.xAxisMode == m_window.xAxisMode) &&
                                              !values.xAxisMode.hasSameVelocitySetup(m_window.xAxisMode));
    const bool overlaysChanged = isAppearing || values.velocityOverlays != m_window.velocityOverlays;
    m_window = values;
    m_hasWindowValues = true;

    {
        // Both setters are blocked so that the window's own normalise and shift values are not
        // reported back as edits. The scope ends before the range stepper is set, so that
        // stepper's signal still fires.
        const QSignalBlocker normaliseBlocker(m_normaliseBox);
        m_normaliseBox->setChecked(values.normaliseVelocityOverlays);
        const QSignalBlocker shiftBlocker(m_yShiftStepper);
        m_yShiftStepper->setValue(values.velocityOverlayYShift);
    }
    if (setupChanged) {
        if (const std::optional<VelocityInputsFromMode> inputs =
                velocityInputsFromAxisMode(values.xAxisMode)) {
            // setText fires textChanged, so takeZeroWavelengthText updates the stored text and the
            // preset selection.
            m_zeroWavelengthField->setText(inputs->zeroWavelengthText);
            if (inputs->velocityRangeKmS != m_velocityRangeKmS) {
                // The stepper's valueChanged applies the range rule.
                m_velocityRangeStepper->setValue(inputs->velocityRangeKmS);
            }
        }
    }
    if (isAppearing) {
        // This runs after the inputs are taken, so the picker matches whatever text the mode
        // supplied; note the false flag, where takeZeroWavelengthText passes true.
        m_selectedPresetId = syncPresetSelection(m_zeroWavelengthText, m_selectedPresetId, false);
        showPreset();
    }
    // The box is only ever ticked here, never cleared: a window that shows or gains overlays turns
    // it on, and setChecked then runs setOverlayEnabled through toggled.
    if (overlaysChanged && !values.velocityOverlays.empty()) {
        m_overlayBox->setChecked(true);
    }
    // This is called even when overlays did not appear, because an emptied overlay list can
    // disable the options again.
    refreshOverlayOptions();
}

void VelocityPlotGroup::takeZeroWavelengthText(const QString& text) {
    m_zeroWavelengthText = text;
    m_selectedPresetId = syncPresetSelection(text, m_selectedPresetId, true);
    showPreset();
}

void VelocityPlotGroup::choosePreset(int row) {
    // The id changes even when zeroWavelengthTextForPreset gives no text; when it does give text,
    // setText re-syncs the selection through takeZeroWavelengthText before showPreset runs.
    m_selectedPresetId = m_presetPicker->itemData(row).toString();
    if (const std::optional<QString> text = zeroWavelengthTextForPreset(m_selectedPresetId)) {
        m_zeroWavelengthField->setText(*text);
    }
    showPreset();
}

void VelocityPlotGroup::showPreset() {
    const QSignalBlocker blocker(m_presetPicker);
    // findData returns -1 for an id not in the list, which clears the shown selection, and the
    // blocker keeps this change from emitting the picker's signals.
    m_presetPicker->setCurrentIndex(m_presetPicker->findData(m_selectedPresetId));
}

void VelocityPlotGroup::takeVelocityRange(double velocityRangeKmS) {
    // The range is stored first, so Create uses it even when axisChangeForVelocityRange gives no
    // change for the current mode.
    m_velocityRangeKmS = velocityRangeKmS;
    const std::optional<VelocityAxisChange> change =
        axisChangeForVelocityRange(m_window.xAxisMode, velocityRangeKmS);
    if (change && m_actions.applyVelocityRange) {
        m_actions.applyVelocityRange(*change);
    }
}

void VelocityPlotGroup::setOverlayEnabled(bool isEnabled) {
    m_isOverlayEnabled = isEnabled;
    refreshOverlayOptions();
}

void VelocityPlotGroup::refreshOverlayOptions() {
    // The options are enabled when Overlay is ticked or the window already has overlays.
    const bool hasOverlayOptions = m_isOverlayEnabled || !m_window.velocityOverlays.empty();
    m_normaliseBox->setEnabled(hasOverlayOptions);
    m_yShiftGroup->setEnabled(hasOverlayOptions);
}

void VelocityPlotGroup::createVelocityPlot() {
    // The old error is cleared first, so a successful Create leaves no stale message.
    m_errorMessage.reset();
    showMessage(m_errorLabel, QString());
    const Result<VelocityPlotPlan, QString> plan =
        planVelocityPlot({m_zeroWavelengthText, m_velocityRangeKmS, m_isOverlayEnabled, m_window.xAxisMode,
                          m_window.velocityOverlays});
    if (!plan) {
        m_errorMessage = plan.error();
        showMessage(m_errorLabel, plan.error());
        return;
    }
    // A VelocityOverlayUpdate goes to applyOverlay; any other plan is taken as a VelocityNewTab.
    if (const auto* update = std::get_if<VelocityOverlayUpdate>(&*plan)) {
        if (m_actions.applyOverlay) {
            m_actions.applyOverlay(*update);
        }
    } else if (m_actions.openInNewTab) {
        m_actions.openInNewTab(std::get<VelocityNewTab>(*plan));
    }
}

} // namespace halvane
