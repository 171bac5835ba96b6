#pragma once

#include "plot/PlotAxisMode.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace halvane {

/// The hover readout's number format: decimal numbers in `locale`, no group separators, exactly
/// three fraction digits.
std::function<QString(double)> makeHoverLabelFormatter(const QLocale& locale = QLocale());

/// What a readout shows while the pointer is not over the plot: "—" (an em dash).
QString hoverReadoutAbsentValue();

/// The readout's label: "Velocity:" in velocity mode, else "Wavelength:".
QString hoverReadoutLabel(const PlotXAxisMode& mode);

/// The readout's accessible name: "Velocity" in velocity mode, else "Wavelength".
QString hoverReadoutAccessibleName(const PlotXAxisMode& mode);

/// The width (points) of the readout's value box: 96 in velocity mode, else 86.
double hoverReadoutValueWidth(const PlotXAxisMode& mode);

/// The readout's value. Wavelength mode: the hovered wavelength with `hoverLabelFormatter` + " Å",
/// or "—" without one. Velocity mode: the hovered wavelength's velocity against the reference
/// wavelength with `xLabelFormatter` + " km/s", or "—". An empty formatter result falls back to a
/// plain C format ("%.3f" and "%.0f").
QString hoverReadoutValue(const PlotXAxisMode& mode, std::optional<double> hoveredWavelength,
                          const std::function<QString(double)>& hoverLabelFormatter,
                          const std::function<QString(double)>& xLabelFormatter);

} // namespace halvane
