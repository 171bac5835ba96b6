#pragma once

#include "ExportArguments.h"
#include "plot/PlotExportError.h"
#include "plotview/ChartStyle.h"
#include "plotview/PlotExportService.h"

#include <QString>

namespace halvane {

/// What a window holding the export's files shows: the files loaded in order through the series
/// store, the zoom, the custom title, the y axis option and the lines. Fails with the window's load
/// message ("Failed to load:\n" and one "name: reason" line per failed file).
Result<PlotExportView, QString> exportViewForArguments(const ExportArguments& arguments,
                                                       const ChartStyle& style);

/// Renders and writes the export's PNG (the same function as the window's export); the error is the
/// text shown to the user.
Result<Done, QString> runExport(const ExportArguments& arguments, const ChartStyle& style);

/// `halvane --export …` as a whole: makes the headless application object (offscreen unless a
/// platform is set), writes the PNG and returns the exit status: 0 written, 1 a file failed to load
/// or the PNG could not be written (the message goes to standard error), 2 a usage error.
int runExportCommand(int argc, char** argv);

} // namespace halvane
