#pragma once

#include "PlotCanvasInputs.h"

#include <QString>

namespace halvane {

/// Where an exported picture came from, as three texts stored in the image file, so that a figure
/// found later names the program, the exact files and the view it was drawn from.
struct ExportProvenance {
    /// "Halvane " and the version.
    QString software;
    /// One line per plotted series, "<sha256 hex>  <absolute path>" (the layout of checksum tools,
    /// so the line can be checked against the file); "unknown" stands for a digest never taken
    /// and the series' name for a path never known. Empty when nothing is plotted.
    QString source;
    /// The view: the x axis and its range, then one line per plotted series with its shifts and
    /// normalisation scale, then the enabled spectral lines by label.
    QString description;
    bool operator==(const ExportProvenance&) const = default;
};

/// The provenance of an export drawn from `inputs` (its visible series, x range, axis mode and
/// lines) by Halvane `softwareVersion`. Numbers are written in the C locale, shortest exact form.
ExportProvenance exportProvenance(const PlotCanvasInputs& inputs, const QString& softwareVersion);

} // namespace halvane
