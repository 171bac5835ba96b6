/*
 * Turns a window's plot into a PNG file. A view is rendered off screen at a scale, encoded with
 * its three provenance texts, and written atomically. exportPlotAsPNG asks the injected picker for
 * a location first and builds the view only after one is chosen. Every failure comes back as an
 * ExportError rather than a partial file.
 */
#include "PlotExportService.h"

#include "PlotCanvasPainter.h"
#include "PngEncoder.h"
#include "plot/ExportProvenance.h"
#include "plot/PlotExportFileName.h"
#include "support/AtomicFileWriting.h"
#include "support/HugePageAdvice.h"

#include <QFileDialog>
#include <QPainter>

#include <cmath>

namespace halvane {

PlotExportView makeExportView(PlotCanvasInputs windowInputs, ChartStyle style, QString softwareVersion) {
    return PlotExportView{std::move(windowInputs), std::move(style), std::move(softwareVersion)};
}

std::vector<PngText> exportProvenanceTexts(const PlotExportView& view) {
    ExportProvenance provenance = exportProvenance(view.canvas, view.softwareVersion);
    return {PngText{QStringLiteral("Software"), std::move(provenance.software)},
            PngText{QStringLiteral("Source"), std::move(provenance.source)},
            PngText{QStringLiteral("Description"), std::move(provenance.description)}};
}

QImage renderExportImage(const PlotExportView& view, double scale) {
    // The negated comparison also rejects NaN, which fails `scale > 0.0`. The null image returned
    // here becomes pngEncodingFailed in encodePng, so the file is never touched.
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        return QImage();
    }
    // Rounded to the nearest pixel. For example, scale 2 gives 3200 x 2000 pixels, and at four
    // bytes a pixel that is 25.6 MB.
    const QSize pixelSize(static_cast<int>(std::lround(exportViewWidthPoints * scale)),
                          static_cast<int>(std::lround(exportViewHeightPoints * scale)));
    // Opaque: the background covers every pixel, and PNG without alpha is smaller and faster.
    QImage image(pixelSize, QImage::Format_RGB32);
    // A failed allocation yields a null image, which encodePng reports as pngEncodingFailed.
    if (image.isNull()) {
        return image;
    }
    // 25 MB of fresh memory: in 4 KiB pages the first fill alone costs thousands of page faults,
    // more than the whole drawing.
    adviseHugePages(image.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
    // With this ratio the painter works in points, so all drawing below uses the 1600 x 1000 point
    // layout whatever the scale.
    image.setDevicePixelRatio(scale);
    image.fill(view.style.windowBackground);

    QPainter painter(&image);
    // A painter that cannot start yields a null image, which takes the same failure path as a
    // failed allocation.
    if (!painter.isActive()) {
        return QImage();
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The canvas sits inside the margin: with a 24-point margin it starts at (24, 24) and is 1552
    // x 952 points.
    const QRectF canvasBounds(exportMarginPoints, exportMarginPoints,
                              exportViewWidthPoints - 2.0 * exportMarginPoints,
                              exportViewHeightPoints - 2.0 * exportMarginPoints);
    paintPlotCanvas(painter, canvasBounds, view.canvas, view.style);
    // Ended before returning so all drawing is finished in the image that goes on to be encoded.
    painter.end();
    return image;
}

Result<QByteArray, ExportError> encodePng(const QImage& image, std::span<const PngText> texts) {
    if (image.isNull()) {
        return ExportError::pngEncodingFailed();
    }
    // The encoder signals failure with an empty result, so empty output counts as
    // pngEncodingFailed.
    QByteArray data = encodePlotPng(image, texts);
    if (data.isEmpty()) {
        return ExportError::pngEncodingFailed();
    }
    return data;
}

Result<Done, ExportError> writeExportPng(const QString& filePath, const PlotExportView& view, double scale) {
    // A render failure arrives here as a null image and stops at the encoding check, before any
    // write is attempted.
    const Result<QByteArray, ExportError> png =
        encodePng(renderExportImage(view, scale), exportProvenanceTexts(view));
    if (!png) {
        return png.error();
    }
    // The export never creates folders: the save dialog offers that, and a command-line path with a
    // missing folder is a mistake to report.
    const Result<Done, FileWriteError> written = writeFileAtomically(filePath, *png, MissingFolders::fail);
    if (!written) {
        // Carries the system's description of the write failure on into the export error.
        return ExportError::writeFailed(written.error().reason);
    }
    return Done{};
}

void configureExportDialog(QFileDialog& dialog, const QString& proposedFileName) {
    dialog.setWindowTitle(QStringLiteral("Export Plot as PNG"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    dialog.setNameFilter(QStringLiteral("PNG image (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // ReadOnly would hide the "create folder" control; the user may save into a new folder.
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.selectFile(proposedFileName);
}

ExportLocationPicker exportFileDialogPicker(QWidget* parent) {
    // Captures `parent` by value; each call builds and runs a fresh modal dialog.
    return [parent](const QString& proposedFileName) -> std::optional<QString> {
        QFileDialog dialog(parent);
        configureExportDialog(dialog, proposedFileName);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        const QStringList files = dialog.selectedFiles();
        // An accepted dialog without a usable path is treated as a cancel rather than an error.
        if (files.isEmpty() || files.first().isEmpty()) {
            return std::nullopt;
        }
        return files.first();
    };
}

PlotExportService::PlotExportService(ExportLocationPicker picker)
    : m_picker(std::move(picker)) {}

Result<std::optional<QString>, ExportError> PlotExportService::exportPlotAsPNG(
    const QString& title, const std::function<PlotExportView()>& buildExportView, double scale) const {
    const QString proposedFileName = suggestedExportFileName(title, QStringLiteral("Halvane")) + u".png";
    // Without a picker the export behaves as if the user had cancelled.
    const std::optional<QString> location = m_picker ? m_picker(proposedFileName) : std::nullopt;
    // A cancel is a success holding no path: nothing is written and `buildExportView` is never
    // called.
    if (!location || location->isEmpty()) {
        return std::optional<QString>();
    }
    // The only call of `buildExportView`, so the view is built only once a location is known.
    const Result<Done, ExportError> written = writeExportPng(*location, buildExportView(), scale);
    if (!written) {
        return written.error();
    }
    return std::optional<QString>(*location);
}

} // namespace halvane
