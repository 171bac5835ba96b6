#pragma once

#include "plot/PlotCanvasInputs.h"
#include "plotview/HoverOverlayWidget.h"
#include "plotview/PlotExportService.h"
#include "windows/LoadReport.h"
#include "windows/OpenedFile.h"
#include "windows/PlotWindowSnapshotStore.h"

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace halvane {
class PlotCanvasWidget;
}
class QLabel;
class QSlider;
class QSplitter;
class QVBoxLayout;

namespace halvane {

class ChartSettingsView;
class HoverReadoutView;
class LoadProgressView;
class MeasurementsPanel;
class OpenFileCoordinator;
class PlotWindowState;
class SeriesSidebarView;

/// The content of one plot window (one tab): the series sidebar, the plot area and the chart
/// settings inspector side by side. It shows the window's state and carries out its user actions:
/// importing files (dialog, drops, files routed to it), the bundled sample, normalising, annotating,
/// opening tabs, panning a zoomed plot and exporting a PNG.
///
/// The frame drives its life: contentAppeared() once after the tab is placed, windowBecameActive()
/// whenever its tab becomes the current tab of the active frame, windowAboutToClose() before the tab
/// closes. The window title comes out through QWidget::windowTitle() and windowTitleChanged().
class ContentView : public QWidget {
    Q_OBJECT

public:
    /// A content for `state`, taking files from `coordinator` and handing copies of itself to new
    /// tabs through `snapshotStore` and `openWindow`. All three objects must outlive the view.
    ContentView(PlotWindowState& state, OpenFileCoordinator& coordinator,
                PlotWindowSnapshotStore& snapshotStore, OpenPlotWindowForSeed openWindow,
                QWidget* parent = nullptr);
    ~ContentView() override;

    /// "Halvane", the one series' name, or the first name + " + " + the others' count + " more".
    /// The same text is the widget's windowTitle().
    QString composedWindowTitle() const;

    /// The chart title shown: the custom title trimmed, else the automatic one.
    QString plotTitle() const;

    /// Called once after the tab is placed: registers the window's files with the coordinator,
    /// installs the export and sample actions, makes this window the active one and loads its queue.
    void contentAppeared();
    /// Called whenever the tab becomes the current tab of the active frame (`hostWindow`, its frame):
    /// records the frame, makes this window the active one, drops the hover value, rebuilds the plot
    /// and installs the actions again.
    void windowBecameActive(QObject* hostWindow);
    /// Called before the tab closes: forgets the window at the coordinator and removes the actions.
    /// Afterwards the window never registers with the coordinator or becomes active again.
    void windowAboutToClose();

    /// Whether the chart settings inspector is shown: a preference shared by every window.
    bool isChartSettingsInspectorPresented() const;
    void setChartSettingsInspectorPresented(bool isPresented);

    /// Loads files into this window as an import does: the files are read on a worker, then loaded
    /// in turn (after every earlier open request of the process), failures and cancellations listed
    /// in one message, a zoom dropped when the window was empty. An empty list shows
    /// "No file selected." at once. Files of `requestID` (0: a request of their own) are reported
    /// together with the other files of that request that this window loads.
    void handleImport(const QStringList& filePaths, OpenRequestID requestID = 0);
    /// The open-file dialog failed: shows "Import failed: " + `description`.
    void handleImportFailure(const QString& description);

    /// Files dropped on the window. On a window with series every local file is imported. On an
    /// empty window each FITS file is handed over through the coordinator (it may belong to another
    /// window) and the other files are imported; if the window is still empty once they are all
    /// through, it asks the frame to close it (requestCloseEmptyWindow) when a file went elsewhere,
    /// or to make it a tab of another frame (requestAttachAsTab) otherwise. The drop is one open
    /// request: its failures are reported together. A URL that is not a local file is one of them
    /// ("NAME: Is not a local file."), at its place among the files this window imports from the
    /// drop; a drop of nothing but such URLs says "Import failed: NAMES is not a local file.".
    /// Session files of the drop are not imported: they are announced (sessionFilesDropped) first.
    void handleDroppedFiles(const QList<QUrl>& urls);

    /// Measures the line in `range` (Å) on the measured series and adds a row to the Measurements
    /// panel (or shows why not there); nothing in a velocity plot.
    void measureLine(Interval range);
    /// "Measure Line" of the menu bar: measures the plot's selection; without one, says so in the
    /// Measurements panel.
    void measureSelection();

    /// Loads the bundled sample spectrum.
    void openSampleSpectrum();
    /// Asks where to save and writes the plot as PNG; the window state keeps the failure, if any.
    void exportPlot();

    /// Where the bundled sample is read from (":/SampleSpectrum.fits").
    void setSampleSpectrumPath(const QString& path) { m_sampleSpectrumPath = path; }
    /// How exportPlot() asks for the file; the save dialog by default.
    void setExportLocationPicker(ExportLocationPicker picker) { m_exportLocationPicker = std::move(picker); }

    /// The message shown in red at the top of the plot area, or absent.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    /// The wavelength under the pointer, or absent.
    std::optional<double> hoveredWavelength() const { return m_hoveredWavelength; }
    /// The identity of the plot; a new one rebuilds the plot.
    const QUuid& plotRefreshToken() const { return m_plotRefreshToken; }

    PlotCanvasWidget* canvas() const { return m_canvas; }
    HoverReadoutView* hoverReadout() const { return m_readout; }
    QSlider* panSlider() const { return m_panSlider; }
    /// The hint on opening and dropping files, visible while the window has no series.
    QLabel* emptyWindowHint() const { return m_emptyWindowHintLabel; }
    SeriesSidebarView* seriesSidebar() const { return m_sidebar; }
    /// The loading row (progress and Cancel), shown while a slow load runs and this window is active.
    LoadProgressView* loadProgress() const { return m_loadProgress; }
    ChartSettingsView* chartSettingsInspector() const { return m_inspector; }
    /// The Measurements panel under the plot.
    MeasurementsPanel* measurementsPanel() const { return m_measurementsPanel; }
    QSplitter* columns() const { return m_columns; }
    /// The open-file dialog while it is presented, else null.
    QFileDialog* fileImporter() const { return m_fileImporter.data(); }

Q_SIGNALS:
    /// The inspector preference changed (in this window or another).
    void chartSettingsInspectorPresentedChanged(bool isPresented);
    /// A dropped file went to another window and this one is still empty: close it.
    void requestCloseEmptyWindow();
    /// A dropped file stayed with this window and it is still empty: attach it as a tab of another
    /// frame, if there is one.
    void requestAttachAsTab();
    /// Files of open request `requestID` were loaded here (or reported as failed or cancelled).
    void openRequestLoaded(halvane::OpenRequestID requestID);
    /// Session files (absolute paths, in drop order) were dropped here; the application opens them.
    void sessionFilesDropped(const QStringList& filePaths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDetailColumn();
    void rebuildCanvas();
    void refresh();
    void refreshMessages();
    void refreshReadout();
    void refreshPanSlider();
    void refreshSideColumns();
    void refreshVelocityGroup();
    void placeReadout();
    /// Shows a message that is not about loading files; the next load report starts afresh.
    void setErrorMessage(const std::optional<QString>& message);
    void showErrorMessage(const std::optional<QString>& message);
    void setHoveredWavelength(std::optional<double> wavelength);
    void panTo(int sliderPosition);

    void registerWindowFiles();
    void handleSeriesChange();
    void deliverQueuedFiles();
    /// handleImport for files that may have been read already (by routing): such a file is loaded
    /// from that reading, not read again. `notLocalItems` of request `requestID` are reported as
    /// failures at their places among `files`.
    void importFiles(std::vector<OpenedFile> files, const std::vector<NotLocalDropItem>& notLocalItems = {},
                     OpenRequestID requestID = 0);
    /// Reads `filePaths` on a worker as one part of request `requestID` and then imports them, with
    /// `notLocalItems` (of the same request) among them in the report.
    void importInTurn(const QStringList& filePaths, OpenRequestID requestID,
                      std::vector<NotLocalDropItem> notLocalItems);
    void installActions();
    void removeActions();
    void presentFileImporterIfRequested();

    void normalise(Interval range);
    void duplicateInNewTab();
    void openSelectionInNewTab(Interval range);
    HoverOverlayActions canvasActions();

    PlotWindowState& m_state;
    OpenFileCoordinator& m_coordinator;
    PlotWindowSnapshotStore& m_snapshotStore;
    OpenPlotWindowForSeed m_openWindow;

    std::optional<QString> m_errorMessage;
    std::optional<double> m_hoveredWavelength;
    QUuid m_plotRefreshToken;
    std::function<QString(double)> m_xLabelFormatter;
    std::function<QString(double)> m_hoverLabelFormatter;
    PlotCanvasInputs m_inputs;
    QString m_sampleSpectrumPath;
    ExportLocationPicker m_exportLocationPicker;
    /// The files the window last registered with the coordinator (path and target per series).
    QStringList m_registeredFileKeys;
    /// What the message says about the last loads, while it says it.
    std::optional<LoadReport> m_loadReport;
    /// An import is loading files: deliveries that its own changes set off wait until it ends.
    bool m_isImporting = false;
    bool m_isClosed = false; ///< windowAboutToClose() was called: the window is gone for the coordinator
    bool m_hasPendingDelivery = false;

    QSplitter* m_columns = nullptr;
    SeriesSidebarView* m_sidebar = nullptr;
    ChartSettingsView* m_inspector = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_exportErrorLabel = nullptr;
    QLabel* m_hiddenSeriesLabel = nullptr;
    QLabel* m_emptyWindowHintLabel = nullptr;
    LoadProgressView* m_loadProgress = nullptr;
    MeasurementsPanel* m_measurementsPanel = nullptr;
    QWidget* m_plotStack = nullptr;
    QVBoxLayout* m_plotStackLayout = nullptr;
    PlotCanvasWidget* m_canvas = nullptr;
    HoverReadoutView* m_readout = nullptr;
    QSlider* m_panSlider = nullptr;
    QPointer<QFileDialog> m_fileImporter;
};

} // namespace halvane
