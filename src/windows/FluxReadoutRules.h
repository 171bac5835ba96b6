#pragma once

#include "spectrum/Interval.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace halvane {

/// The flux readout's label: "Flux:".
QString fluxReadoutLabel();

/// The flux readout's accessible name: "Flux".
QString fluxReadoutAccessibleName();

/// The narrowest the flux readout's value box is drawn (points), so that it does not jump in width
/// as ordinary values come and go; it grows for longer text.
double fluxReadoutValueWidth();

/// The flux readout's value: the plotted intensity written as the y axis writes its labels for the
/// shown `yDomain` (absent = chosen by the chart), in `locale`; without a value, what the wavelength
/// readout shows without a pointer.
QString fluxReadoutValue(std::optional<double> plottedIntensity, const OptionalInterval& yDomain,
                         const QLocale& locale = QLocale());

} // namespace halvane
