#pragma once

#include "MeasurementRecords.h"
#include "PlotWindowSnapshot.h"
#include "ViewHistory.h"
#include "WindowEditState.h"

#include "annotations/ChartSettingsStore.h"
#include "data/SeriesStore.h"
#include "plot/PlotAxisMode.h"
#include "spectrum/Interval.h"
#include "support/ChangeBatcher.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <QUuid>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace halvane {

class WindowUndoStep;

/// Everything one plot window (a frame's tab) holds: its identity, its series, its annotations and
/// labels, and the plot state that belongs to neither store (zoom, x axis mode, velocity overlays,
/// sidebar visibility, the open-dialog request, the last export error).
///
/// Observers: every observed field has its own signal, emitted synchronously once the operation that
/// changed it is complete; changed() follows once per operation. Writing a field's current value
/// emits nothing.
///
/// Derived flags: hasLoadedSeries and hasVisibleSeries follow the series store, but each change of
/// the series list reaches them on the event loop, after the change (so a window never resets its
/// plot in the middle of an operation on its series). Losing the last series resets the plot: no
/// zoom, wavelength axis, no overlays, overlay normalisation on, no overlay shift, no chart title and
/// the relative-intensity y label. A state destroyed before a delivery runs is left alone.
///
/// Importing a custom annotation list runs a file dialog, so it lives with the window's widgets,
/// which call chartSettingsStore().importAnnotationList() with the chosen file.
class PlotWindowState : public QObject {
    Q_OBJECT
public:
    /// A window with the initial values: a new random id, no series, the sidebar shown, a
    /// wavelength plot without zoom or overlays, overlay normalisation on and no overlay shift.
    /// `annotationStorageDirectory` is where the shared custom lines and lists are kept (see
    /// ChartSettingsStore); the catalogue comes from the application's resource.
    explicit PlotWindowState(const QString& annotationStorageDirectory, QObject* parent = nullptr);

    /// As above, with the line catalogue read from `catalogueResourcePath` instead.
    PlotWindowState(const QString& annotationStorageDirectory, const QString& catalogueResourcePath,
                    QObject* parent = nullptr);

    ~PlotWindowState() override;

    /// The window's identity for file routing; fixed for the window's lifetime.
    const QUuid& windowID() const { return m_windowID; }

    /// The window's series. Owned by this state.
    SeriesStore& seriesStore() { return m_seriesStore; }
    const SeriesStore& seriesStore() const { return m_seriesStore; }

    /// The window's annotations, chart title and y axis label. Owned by this state.
    ChartSettingsStore& chartSettingsStore() { return m_chartSettingsStore; }
    const ChartSettingsStore& chartSettingsStore() const { return m_chartSettingsStore; }

    /// The frame that last showed this window as its active tab, held weakly (null when there is
    /// none or it has gone). Set by the window when it becomes active. Not observed.
    QObject* hostWindow() const { return m_hostWindow.data(); }
    void setHostWindow(QObject* hostWindow) { m_hostWindow = hostWindow; }

    /// Renders the window's plot to a PNG chosen by the user; installed by the window while it is
    /// open, empty otherwise. Run by the export command for the focused window. Not observed.
    const std::function<void()>& exportPNGAction() const { return m_exportPNGAction; }
    void setExportPNGAction(std::function<void()> action) { m_exportPNGAction = std::move(action); }

    /// Loads the bundled sample spectrum into the window; installed like exportPNGAction().
    const std::function<void()>& openSampleFITSAction() const { return m_openSampleFITSAction; }
    void setOpenSampleFITSAction(std::function<void()> action) { m_openSampleFITSAction = std::move(action); }

    /// Measures the plot's selected range ("Measure Line" of the menu bar); installed like
    /// exportPNGAction().
    const std::function<void()>& measureSelectionAction() const { return m_measureSelectionAction; }
    void setMeasureSelectionAction(std::function<void()> action) {
        m_measureSelectionAction = std::move(action);
    }

    /// Whether the series sidebar is shown. Initially true.
    bool isSeriesSidebarPresented() const { return m_isSeriesSidebarPresented; }
    void setIsSeriesSidebarPresented(bool isPresented);

    /// Whether the open-file dialog is requested (the window presents it and resets the flag).
    bool isFileImporterPresented() const { return m_isFileImporterPresented; }
    void setIsFileImporterPresented(bool isPresented);

    /// The wavelength range (Å) the plot is zoomed to, also in velocity mode; absent: the full range.
    const OptionalInterval& zoomDomain() const { return m_zoomDomain; }
    void setZoomDomain(const OptionalInterval& zoomDomain);

    /// The explicit y range set by a y zoom, a y pan or a fit; it replaces the y range computed from
    /// the data until the full view or Reset Zoom. Absent: computed.
    const OptionalInterval& yZoomDomain() const { return m_yZoomDomain; }
    void setYZoomDomain(const OptionalInterval& yZoomDomain);

    /// The x zoom, the explicit y range and, in velocity mode, the velocity domain together.
    PlotView view() const;

    /// Changes the view as the user's navigation does: the view left behind enters the history
    /// (continuous changes close together share one entry, see ViewHistory) and the forward part is
    /// dropped. Showing the current view again changes nothing. In velocity mode the view's velocity
    /// domain becomes the mode's, in the same operation as the zoom.
    void navigateTo(const PlotView& view, ViewChangeKind kind);

    /// Back and Forward: show the previous or next view of the history. False (and no change) when
    /// there is none.
    bool goBack();
    bool goForward();

    /// The window's back/forward list of views. Reset with the plot (Clear All, losing the last
    /// series); a window opened from a snapshot starts with an empty one.
    const ViewHistory& viewHistory() const { return m_viewHistory; }

    /// Where navigateTo() reads the time for coalescing; the steady clock unless a test sets another.
    void setHistoryClock(std::function<ViewHistory::TimePoint()> clock) { m_historyClock = std::move(clock); }

    /// Wavelength (the default) or velocity around a reference wavelength.
    const PlotXAxisMode& xAxisMode() const { return m_xAxisMode; }
    void setXAxisMode(const PlotXAxisMode& mode);

    /// The velocity profiles overlaid in a velocity plot, in drawing order.
    const std::vector<VelocityOverlayEntry>& velocityOverlays() const { return m_velocityOverlays; }
    void setVelocityOverlays(const std::vector<VelocityOverlayEntry>& overlays);

    /// Whether the overlaid profiles are normalised. Initially true.
    bool normaliseVelocityOverlays() const { return m_normaliseVelocityOverlays; }
    void setNormaliseVelocityOverlays(bool normalise);

    /// The vertical offset between overlaid profiles, in plotted intensity units. Initially 0.
    double velocityOverlayYShift() const { return m_velocityOverlayYShift; }
    void setVelocityOverlayYShift(double shift);

    /// The last export failure's description, shown by the window; absent when there is none.
    const std::optional<QString>& exportErrorMessage() const { return m_exportErrorMessage; }
    void setExportErrorMessage(const std::optional<QString>& message);

    /// The window's measured lines, in the order they were measured.
    const std::vector<MeasurementRow>& measurementRows() const { return m_measurements.rows; }
    /// Appends `row` under the next free id, selects it and shows the panel, in one operation.
    /// Returns the id given.
    int addMeasurementRow(MeasurementRow row);
    /// Removes the rows with these ids; the selection goes with its row.
    void removeMeasurementRows(const std::vector<int>& ids);

    /// The measurement whose range, continuum and fit the chart shows; absent for none. An id of no
    /// row selects nothing.
    std::optional<int> selectedMeasurementRowId() const { return m_measurements.selectedRowId; }
    void setSelectedMeasurementRowId(std::optional<int> id);

    /// The continuum mode, sideband windows and rest wavelength the next measurement uses.
    const MeasurementPanelSettings& measurementPanelSettings() const { return m_measurements.settings; }
    void setMeasurementPanelSettings(const MeasurementPanelSettings& settings);

    /// Whether the Measurements panel is shown. Initially false.
    bool isMeasurementPanelPresented() const { return m_measurements.isPanelPresented; }
    void setIsMeasurementPanelPresented(bool isPresented);

    /// Derived: the series list is not empty. Only the delivery of series changes writes it.
    bool hasLoadedSeries() const { return m_hasLoadedSeries; }
    /// Derived: at least one series is visible. Only the delivery of series changes writes it.
    bool hasVisibleSeries() const { return m_hasVisibleSeries; }

    /// A value copy of the window: the series store's snapshot, the chart settings' snapshot and
    /// the plot state. Used as is for "Duplicate in New Tab".
    PlotWindowSnapshot makeSnapshot() const;

    /// The snapshot for "Open Selection in New Tab": makeSnapshot() zoomed to the selected
    /// wavelength range (Å, lo <= hi) as a wavelength plot without overlays, overlay normalisation
    /// off and no overlay shift.
    PlotWindowSnapshot makeSelectionSnapshot(Interval selectedWavelengthRange) const;

    /// Takes over a snapshot, in this order: the plot state; no open-dialog request and no export
    /// error; the chart settings (which then reload the shared custom lines and lists from disk);
    /// the series with their data version and colour rotation, so the next series gets the colour
    /// that would have come next in the source window. The derived flags follow on the event loop.
    void applySnapshot(const PlotWindowSnapshot& snapshot);

    /// "Clear All": removes every series (the colour rotation restarts, the data version grows by
    /// exactly 1), clears the export error, and resets zoom, x axis mode and overlays. The sidebar
    /// stays as it is; the chart title and y label are cleared by the reset that follows on the
    /// event loop when the window had series.
    void clearAll();

    /// The window's undo history. Steps enter it through recordUndoStep(); a window opened from a
    /// snapshot starts with an empty one.
    QUndoStack& undoStack() { return m_undoStack; }
    const QUndoStack& undoStack() const { return m_undoStack; }

    /// Runs a user's change as one undo step named `text` (shown as "Undo <text>"). A change that
    /// edits nothing (see differInEdits) leaves no step; a change made while a step is being undone,
    /// redone or recorded joins that step.
    void recordUndoStep(const QString& text, const std::function<void()>& change);

    /// As above, for one field the user keeps editing (typing a title, stepping a spin box): the
    /// step takes in the following changes recorded under the same `continuousEditKey` until another
    /// step is recorded, the step is undone or redone, or endContinuousEdit() is called. Edits that
    /// return to where they began leave no step.
    void recordUndoStep(const QString& text, const QString& continuousEditKey,
                        const std::function<void()>& change);

    /// The user left the field being edited: its next change starts a step of its own.
    void endContinuousEdit();

    /// The part of the window that undo takes back, as it is now.
    WindowEditState editState() const;

    /// Takes over an edit state as the user's own changes would: the series list as a new data
    /// version (when it differs), then the lines, title, label, axis mode, overlays and measurement
    /// rows; the view too when `includingView`. Without the view, a velocity plot of the same
    /// reference wavelength keeps the range it shows now. The derived flags follow on the event loop
    /// as after any series change.
    void applyEditState(const WindowEditState& state, bool includingView);

Q_SIGNALS:
    void isSeriesSidebarPresentedChanged();
    void isFileImporterPresentedChanged();
    void zoomDomainChanged();
    void yZoomDomainChanged();
    void xAxisModeChanged();
    void velocityOverlaysChanged();
    void normaliseVelocityOverlaysChanged();
    void velocityOverlayYShiftChanged();
    void exportErrorMessageChanged();
    void hasLoadedSeriesChanged();
    void hasVisibleSeriesChanged();
    void measurementRowsChanged();
    void selectedMeasurementRowIdChanged();
    void measurementPanelSettingsChanged();
    void isMeasurementPanelPresentedChanged();
    /// Back or Forward became possible or impossible, or the entries changed.
    void viewHistoryChanged();
    /// After any of the signals above, once per operation.
    void changed();

private:
    enum ChangedField : unsigned {
        isSeriesSidebarPresentedField = 1U << 0,
        isFileImporterPresentedField = 1U << 1,
        zoomDomainField = 1U << 2,
        xAxisModeField = 1U << 3,
        velocityOverlaysField = 1U << 4,
        normaliseVelocityOverlaysField = 1U << 5,
        velocityOverlayYShiftField = 1U << 6,
        exportErrorMessageField = 1U << 7,
        hasLoadedSeriesField = 1U << 8,
        hasVisibleSeriesField = 1U << 9,
        yZoomDomainField = 1U << 10,
        viewHistoryField = 1U << 11,
        measurementRowsField = 1U << 12,
        selectedMeasurementRowIdField = 1U << 13,
        measurementPanelSettingsField = 1U << 14,
        isMeasurementPanelPresentedField = 1U << 15,
    };

    /// What the derived flags need of one value of the series list.
    struct SeriesListSummary {
        std::size_t seriesCount = 0;
        bool hasVisibleSeries = false;
    };
    static SeriesListSummary summarise(const std::vector<SeriesEntry>& series);

    void scheduleSeriesListDelivery();
    void receiveSeriesList(SeriesListSummary summary);
    void resetPlotState();
    void setViewHistory(const ViewHistory& history);
    void showView(const PlotView& view);
    void setMeasurementRows(const std::vector<MeasurementRow>& rows);
    void applyMeasurements(const MeasurementsSnapshot& measurements);
    /// The step undo would take back next, or null.
    WindowUndoStep* topUndoStep();

    template <typename T> void assign(T& field, const T& value, ChangedField which);
    static std::span<const ChangeBatcher<PlotWindowState>::FieldSignal> fieldSignalsInOrder();

    QUuid m_windowID;
    QPointer<QObject> m_hostWindow;
    std::function<void()> m_exportPNGAction;
    std::function<void()> m_openSampleFITSAction;
    std::function<void()> m_measureSelectionAction;
    SeriesStore m_seriesStore;
    ChartSettingsStore m_chartSettingsStore;

    bool m_isSeriesSidebarPresented = true;
    bool m_isFileImporterPresented = false;
    OptionalInterval m_zoomDomain;
    OptionalInterval m_yZoomDomain;
    ViewHistory m_viewHistory;
    std::function<ViewHistory::TimePoint()> m_historyClock = [] { return std::chrono::steady_clock::now(); };
    PlotXAxisMode m_xAxisMode;
    std::vector<VelocityOverlayEntry> m_velocityOverlays;
    bool m_normaliseVelocityOverlays = true;
    double m_velocityOverlayYShift = 0.0;
    std::optional<QString> m_exportErrorMessage;
    MeasurementsSnapshot m_measurements;
    bool m_hasLoadedSeries = false;
    bool m_hasVisibleSeries = false;

    ChangeBatcher<PlotWindowState> m_changes;
    QUndoStack m_undoStack;
    bool m_isInUndoStep = false;
};

} // namespace halvane
