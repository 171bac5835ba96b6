#pragma once

#include "ChartStyle.h"
#include "PngEncoder.h"
#include "plot/PlotCanvasInputs.h"
#include "plot/PlotExportError.h"
#include "support/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QFileDialog;
class QWidget;

namespace halvane {

/// The exported view: 1600 x 1000 points, the canvas inset by 24 points on every side.
inline constexpr double exportViewWidthPoints = 1600.0;
inline constexpr double exportViewHeightPoints = 1000.0;
inline constexpr double exportMarginPoints = 24.0;
/// The scale the window exports at: a 3200 x 2000 pixel image.
inline constexpr double exportRenderScale = 2.0;

/// A non-interactive canvas ready to render: the window's plot inputs and the appearance to draw
/// them in (its background fills the whole image), and the version of the program drawing it.
struct PlotExportView {
    PlotCanvasInputs canvas;
    ChartStyle style;
    QString softwareVersion; ///< named in the PNG's "Software" text
};

/// The export view of a window's current plot: the same inputs the window's canvas has, drawn
/// without pointer layer, hover line, selection or menu, by Halvane `softwareVersion`.
PlotExportView makeExportView(PlotCanvasInputs windowInputs, ChartStyle style, QString softwareVersion);

/// The PNG texts of an export: "Software", "Source" and "Description" (exportProvenance), in
/// that order.
std::vector<PngText> exportProvenanceTexts(const PlotExportView& view);

/// Renders the export view off screen: an image of (1600 x scale) x (1000 x scale) pixels with the
/// device pixel ratio `scale`, the window background under everything and the canvas painted by
/// paintPlotCanvas inside the margin. A null image when the image cannot be allocated.
QImage renderExportImage(const PlotExportView& view, double scale);

/// The PNG encoding of an image with its texts, or pngEncodingFailed for a null image or an
/// encoder failure.
Result<QByteArray, ExportError> encodePng(const QImage& image, std::span<const PngText> texts = {});

/// Renders, encodes and writes the view's PNG with its provenance texts: the one path behind the
/// window's export and the command line's. The file is written atomically, so a failed write (writeFailed
/// with the system's description; a full disk included) leaves any earlier file intact.
Result<Done, ExportError> writeExportPng(const QString& filePath, const PlotExportView& view, double scale);

/// Asks the user where to save the PNG: given the proposed file name, the chosen path or nothing
/// when cancelled.
using ExportLocationPicker = std::function<std::optional<QString>(const QString& proposedFileName)>;

/// Sets up a save dialog for the export: title "Export Plot as PNG", confirm button "Export", PNG
/// files only, folders may be created, the proposed name pre-filled.
void configureExportDialog(QFileDialog& dialog, const QString& proposedFileName);

/// The modal save dialog (configureExportDialog) over `parent` as a location picker.
ExportLocationPicker exportFileDialogPicker(QWidget* parent);

/// Exports a plot as PNG: asks for a location, renders the export view and writes it atomically.
class PlotExportService {
public:
    explicit PlotExportService(ExportLocationPicker picker);

    /// Proposes suggestedExportFileName(title, "Halvane") + ".png". Returns the written path, or
    /// nothing when the user cancelled (not a failure, nothing written); `buildExportView` runs
    /// only after a location was chosen.
    Result<std::optional<QString>, ExportError>
    exportPlotAsPNG(const QString& title, const std::function<PlotExportView()>& buildExportView,
                    double scale) const;

private:
    ExportLocationPicker m_picker;
};

} // namespace halvane
