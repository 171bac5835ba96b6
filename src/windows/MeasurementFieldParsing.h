#pragma once

#include "spectrum/Interval.h"
#include "support/Result.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace halvane {

/// A typed sideband window: two wavelengths (Å) joined by "–", "—", "-" or ":", e.g. "6540–6550",
/// each read with the decimal input rules of `locale` (see parseNumberInLocaleOrWithPoint). An
/// empty text unsets the window; the ends may come in either order. Errors are the texts the panel
/// shows.
Result<OptionalInterval, QString> parseSidebandWindowText(const QString& text,
                                                          const QLocale& locale = QLocale());

/// A window as the panel writes it: "6540–6550", each end with at most six decimals.
QString sidebandWindowText(const OptionalInterval& window);

/// A typed rest wavelength (Å): empty for none, else a positive number read with the decimal input
/// rules of `locale`. Errors are the texts the panel shows.
Result<std::optional<double>, QString> parseRestWavelengthText(const QString& text,
                                                               const QLocale& locale = QLocale());

/// A rest wavelength as the panel writes it (empty for none).
QString restWavelengthText(const std::optional<double>& wavelength);

} // namespace halvane
