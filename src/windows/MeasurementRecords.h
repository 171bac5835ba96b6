#pragma once

#include "data/SeriesColor.h"
#include "measure/LineMeasurement.h"
#include "spectrum/Interval.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace halvane {

/// One measured line of a window: which series it was measured on (as it was named and coloured at
/// the time) and what came out.
struct MeasurementRow {
    int id = 0; ///< unique within its window; the panel's selection refers to it
    QUuid seriesId;
    QString seriesName;
    SeriesColor seriesColor;
    LineMeasurement measurement;

    bool operator==(const MeasurementRow&) const = default;
};

/// What the Measurements panel edits: how the continuum is found, the two sideband windows (Å, in
/// plotted wavelengths) and a typed rest wavelength (Å). Absent windows are unset.
struct MeasurementPanelSettings {
    ContinuumMode continuumMode = ContinuumMode::ends;
    OptionalInterval leftSidebandWindow;
    OptionalInterval rightSidebandWindow;
    std::optional<double> restWavelength;

    bool operator==(const MeasurementPanelSettings&) const = default;
};

/// A window's measurements as a value: the rows in order, the selected row, the next free row id,
/// the panel's settings and whether the panel is shown.
struct MeasurementsSnapshot {
    std::vector<MeasurementRow> rows;
    std::optional<int> selectedRowId;
    int nextRowId = 1;
    MeasurementPanelSettings settings;
    bool isPanelPresented = false;

    bool operator==(const MeasurementsSnapshot&) const = default;
};

} // namespace halvane
