/*
 * Holds one plot window's state and routes every observed write through assign(), which writes and
 * marks a field bit only when the value really changes. Multi-field operations open a
 * ChangeBatcher Batch, so their field signals go out together in the order of
 * fieldSignalsInOrder(), with changed() after them. Series-store changes are summarised at once
 * but delivered on the event loop, where they update the derived flags and reset the plot once the
 * last series is gone. Navigation edits a copy of the ViewHistory and then shows the new view.
 * Undo compares edit states taken before and after a change, and m_isInUndoStep makes nested
 * changes join the outer step.
 */
#include "PlotWindowState.h"

#include "MeasurementRules.h"
#include "WindowUndoStep.h"

#include "plot/VelocityNavigation.h"
#include "support/Uuid.h"

#include <QMetaObject>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace halvane {

PlotWindowState::PlotWindowState(const QString& annotationStorageDirectory, QObject* parent)
    : PlotWindowState(annotationStorageDirectory, ChartSettingsStore::defaultCatalogueResourcePath(),
                      parent) {}

// m_changes is handed *this while the object is still being built, so it relies on being declared
// after the stores and fields it reports on.
PlotWindowState::PlotWindowState(const QString& annotationStorageDirectory,
                                 const QString& catalogueResourcePath, QObject* parent)
    : QObject(parent)
    , m_windowID(makeRandomUuid())
    , m_chartSettingsStore(annotationStorageDirectory, catalogueResourcePath)
    , m_changes(*this, fieldSignalsInOrder(), &PlotWindowState::changed) {
    // Each SeriesStore change queues its own delivery. The connection is made before the first
    // delivery is scheduled, so no change of the list can go unseen.
    connect(&m_seriesStore, &SeriesStore::changed, this, &PlotWindowState::scheduleSeriesListDelivery);
    // The flags are evaluated once for the list the window starts with, like every later value.
    scheduleSeriesListDelivery();
}

PlotWindowState::~PlotWindowState() = default;

// ---- observed fields ----

template <typename T> void PlotWindowState::assign(T& field, const T& value, ChangedField which) {
    // Writing the value a field already holds marks nothing, so observers get no signal for a
    // no-op set.
    if (field == value) {
        return;
    }
    field = value;
    // Only the field's bit is recorded here. The batcher decides when the matching signal goes
    // out, at the end of the operation if one is open.
    m_changes.markChanged(which);
}

void PlotWindowState::setIsSeriesSidebarPresented(bool isPresented) {
    assign(m_isSeriesSidebarPresented, isPresented, isSeriesSidebarPresentedField);
}

void PlotWindowState::setIsFileImporterPresented(bool isPresented) {
    assign(m_isFileImporterPresented, isPresented, isFileImporterPresentedField);
}

void PlotWindowState::setZoomDomain(const OptionalInterval& zoomDomain) {
    assign(m_zoomDomain, zoomDomain, zoomDomainField);
}

void PlotWindowState::setYZoomDomain(const OptionalInterval& yZoomDomain) {
    assign(m_yZoomDomain, yZoomDomain, yZoomDomainField);
}

void PlotWindowState::setViewHistory(const ViewHistory& history) {
    assign(m_viewHistory, history, viewHistoryField);
}

// Outside velocity mode the velocity domain is always left empty. Two wavelength views therefore
// compare equal even if the axis mode still carries an old velocity domain.
PlotView PlotWindowState::view() const {
    PlotView shown{m_zoomDomain, m_yZoomDomain, std::nullopt};
    if (m_xAxisMode.isVelocity()) {
        shown.velocityDomainKmS = m_xAxisMode.velocityDomainKmS;
    }
    return shown;
}

// In velocity mode the axis mode is updated before the zoom, and the zoom is recomputed from the
// mode's own reference wavelength. The view's stored wavelength zoom is ignored in that case.
void PlotWindowState::showView(const PlotView& view) {
    OptionalInterval zoomDomain = view.zoomDomain;
    if (m_xAxisMode.isVelocity() && view.velocityDomainKmS) {
        // The wavelength zoom is derived from the velocity domain here, so the two agree even when
        // the view was left under another reference wavelength.
        setXAxisMode(m_xAxisMode.showingVelocityDomain(*view.velocityDomainKmS));
        zoomDomain = wavelengthWindowOfVelocities(m_xAxisMode.referenceWavelength, *view.velocityDomainKmS);
    }
    setZoomDomain(zoomDomain);
    setYZoomDomain(view.yZoomDomain);
}

// Showing the current view again returns here, before any history entry is recorded.
void PlotWindowState::navigateTo(const PlotView& next, ViewChangeKind kind) {
    if (next == view()) {
        return;
    }
    // The batch makes the history change and the zoom change one operation, with one changed()
    // signal.
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    ViewHistory history = m_viewHistory;
    // The view being left is recorded before showView() runs, because view() reads the new view
    // afterwards.
    history.recordChange(view(), kind, m_historyClock());
    setViewHistory(history);
    showView(next);
}

// The history is changed on a copy and committed only when a previous view exists, so a failed
// Back leaves m_viewHistory and every signal untouched.
bool PlotWindowState::goBack() {
    ViewHistory history = m_viewHistory;
    const std::optional<PlotView> previous = history.goBack(view());
    if (!previous) {
        return false;
    }
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    setViewHistory(history);
    showView(*previous);
    return true;
}

// Mirrors goBack(): the copy of the history is committed only when a next view exists.
bool PlotWindowState::goForward() {
    ViewHistory history = m_viewHistory;
    const std::optional<PlotView> next = history.goForward(view());
    if (!next) {
        return false;
    }
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    setViewHistory(history);
    showView(*next);
    return true;
}

void PlotWindowState::setXAxisMode(const PlotXAxisMode& mode) {
    assign(m_xAxisMode, mode, xAxisModeField);
}

void PlotWindowState::setVelocityOverlays(const std::vector<VelocityOverlayEntry>& overlays) {
    assign(m_velocityOverlays, overlays, velocityOverlaysField);
}

void PlotWindowState::setNormaliseVelocityOverlays(bool normalise) {
    assign(m_normaliseVelocityOverlays, normalise, normaliseVelocityOverlaysField);
}

void PlotWindowState::setVelocityOverlayYShift(double shift) {
    assign(m_velocityOverlayYShift, shift, velocityOverlayYShiftField);
}

void PlotWindowState::setExportErrorMessage(const std::optional<QString>& message) {
    assign(m_exportErrorMessage, message, exportErrorMessageField);
}

// ---- measurements ----

void PlotWindowState::setMeasurementRows(const std::vector<MeasurementRow>& rows) {
    // The selection is checked after the rows are written, so it is tested against the new list.
    assign(m_measurements.rows, rows, measurementRowsField);
    // A selection never outlives its row.
    if (!findMeasurementRow(m_measurements.rows, m_measurements.selectedRowId)) {
        setSelectedMeasurementRowId(std::nullopt);
    }
}

// Any id the caller put in `row` is overwritten. For example, with nextRowId at 3 the row gets id
// 3 and the counter moves to 4. The counter is not an observed field and signals nothing.
int PlotWindowState::addMeasurementRow(MeasurementRow row) {
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    row.id = m_measurements.nextRowId++;
    std::vector<MeasurementRow> rows = m_measurements.rows;
    rows.push_back(std::move(row));
    setMeasurementRows(rows);
    // The rows must be set first, because setSelectedMeasurementRowId() clears any id it cannot
    // find among the current rows.
    setSelectedMeasurementRowId(rows.back().id);
    setIsMeasurementPanelPresented(true);
    return rows.back().id;
}

// Ids that match no row are ignored, and repeated ids do no harm. The batch groups the row change
// with any selection clearing it causes.
void PlotWindowState::removeMeasurementRows(const std::vector<int>& ids) {
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    std::vector<MeasurementRow> rows = m_measurements.rows;
    std::erase_if(rows, [&](const MeasurementRow& row) {
        return std::find(ids.begin(), ids.end(), row.id) != ids.end();
    });
    setMeasurementRows(rows);
}

void PlotWindowState::setSelectedMeasurementRowId(std::optional<int> id) {
    // An id naming no row is turned into no selection. For example, selecting 7 while the rows are
    // 1 to 3 clears the selection.
    if (!findMeasurementRow(m_measurements.rows, id)) {
        id.reset();
    }
    assign(m_measurements.selectedRowId, id, selectedMeasurementRowIdField);
}

void PlotWindowState::setMeasurementPanelSettings(const MeasurementPanelSettings& settings) {
    assign(m_measurements.settings, settings, measurementPanelSettingsField);
}

void PlotWindowState::setIsMeasurementPanelPresented(bool isPresented) {
    assign(m_measurements.isPanelPresented, isPresented, isMeasurementPanelPresentedField);
}

// The order matters: rows before selection, so the selection is validated against the incoming
// rows.
void PlotWindowState::applyMeasurements(const MeasurementsSnapshot& measurements) {
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    // Ids keep counting from the source, so a row id is never given out twice in one window.
    m_measurements.nextRowId = std::max(m_measurements.nextRowId, measurements.nextRowId);
    setMeasurementRows(measurements.rows);
    setSelectedMeasurementRowId(measurements.selectedRowId);
    setMeasurementPanelSettings(measurements.settings);
    setIsMeasurementPanelPresented(measurements.isPanelPresented);
}

// The order in which one operation's changes are announced.
std::span<const ChangeBatcher<PlotWindowState>::FieldSignal> PlotWindowState::fieldSignalsInOrder() {
    // Announcement order follows this table, not the bit values: yZoomDomainField is bit 10 but is
    // announced fourth.
    static constexpr ChangeBatcher<PlotWindowState>::FieldSignal table[] = {
        {isSeriesSidebarPresentedField, &PlotWindowState::isSeriesSidebarPresentedChanged},
        {isFileImporterPresentedField, &PlotWindowState::isFileImporterPresentedChanged},
        {zoomDomainField, &PlotWindowState::zoomDomainChanged},
        {yZoomDomainField, &PlotWindowState::yZoomDomainChanged},
        {xAxisModeField, &PlotWindowState::xAxisModeChanged},
        {velocityOverlaysField, &PlotWindowState::velocityOverlaysChanged},
        {normaliseVelocityOverlaysField, &PlotWindowState::normaliseVelocityOverlaysChanged},
        {velocityOverlayYShiftField, &PlotWindowState::velocityOverlayYShiftChanged},
        {exportErrorMessageField, &PlotWindowState::exportErrorMessageChanged},
        {hasLoadedSeriesField, &PlotWindowState::hasLoadedSeriesChanged},
        {hasVisibleSeriesField, &PlotWindowState::hasVisibleSeriesChanged},
        {viewHistoryField, &PlotWindowState::viewHistoryChanged},
        {measurementRowsField, &PlotWindowState::measurementRowsChanged},
        {selectedMeasurementRowIdField, &PlotWindowState::selectedMeasurementRowIdChanged},
        {measurementPanelSettingsField, &PlotWindowState::measurementPanelSettingsChanged},
        {isMeasurementPanelPresentedField, &PlotWindowState::isMeasurementPanelPresentedChanged},
    };
    return table;
}

// ---- derived flags ----

PlotWindowState::SeriesListSummary PlotWindowState::summarise(const std::vector<SeriesEntry>& series) {
    const bool anyVisible =
        std::any_of(series.begin(), series.end(), [](const SeriesEntry& entry) { return entry.isVisible; });
    // An empty list gives count 0 and no visible series.
    return SeriesListSummary{series.size(), anyVisible};
}

void PlotWindowState::scheduleSeriesListDelivery() {
    // Every value of the list is delivered in order, as it was when it changed: a series loaded and
    // removed again before the loop runs still counts as the loss of the last series.
    const SeriesListSummary summary = summarise(m_seriesStore.series());
    QMetaObject::invokeMethod(
        this,
        [weakState = QPointer<PlotWindowState>(this), summary] {
            if (weakState) {
                weakState->receiveSeriesList(summary);
            }
        },
        Qt::QueuedConnection);
}

// Both flag writes and any reset form one operation.
void PlotWindowState::receiveSeriesList(SeriesListSummary summary) {
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    assign(m_hasVisibleSeries, summary.hasVisibleSeries, hasVisibleSeriesField);
    // m_hasLoadedSeries still holds the previous value here, which is why it is updated only after
    // this check. The plot resets only on the step from some series to none. The first delivery
    // for an empty window does not reset it.
    if (summary.seriesCount == 0 && m_hasLoadedSeries) {
        resetPlotState();
    }
    assign(m_hasLoadedSeries, summary.seriesCount != 0, hasLoadedSeriesField);
}

// The sidebar, the open-file request, the measurement panel's visibility and its settings are left
// as they are.
void PlotWindowState::resetPlotState() {
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    // The chart settings store is written directly, outside this state's batcher.
    m_chartSettingsStore.setCustomChartTitle(QString());
    m_chartSettingsStore.setYAxisLabelOption(YAxisLabelOption::relativeIntensity);
    setZoomDomain(std::nullopt);
    setYZoomDomain(std::nullopt);
    setViewHistory(ViewHistory{});
    setXAxisMode(PlotXAxisMode::wavelength());
    setVelocityOverlays({});
    setNormaliseVelocityOverlays(true);
    setVelocityOverlayYShift(0.0);
    // The rows describe series that are gone.
    setMeasurementRows({});
}

// ---- snapshots and Clear All ----

PlotWindowSnapshot PlotWindowState::makeSnapshot() const {
    // The open-file request, the export error, the view history, the undo stack and the derived
    // flags are not copied.
    PlotWindowSnapshot snapshot;
    snapshot.series = m_seriesStore.snapshot();
    snapshot.chartSettings = m_chartSettingsStore.makeSnapshot();
    snapshot.isSeriesSidebarPresented = m_isSeriesSidebarPresented;
    snapshot.zoomDomain = m_zoomDomain;
    snapshot.yZoomDomain = m_yZoomDomain;
    snapshot.xAxisMode = m_xAxisMode;
    snapshot.velocityOverlays = m_velocityOverlays;
    snapshot.normaliseVelocityOverlays = m_normaliseVelocityOverlays;
    snapshot.velocityOverlayYShift = m_velocityOverlayYShift;
    snapshot.measurements = m_measurements;
    return snapshot;
}

PlotWindowSnapshot PlotWindowState::makeSelectionSnapshot(Interval selectedWavelengthRange) const {
    return selectionSnapshot(makeSnapshot(), selectedWavelengthRange);
}

void PlotWindowState::applySnapshot(const PlotWindowSnapshot& snapshot) {
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    setIsSeriesSidebarPresented(snapshot.isSeriesSidebarPresented);
    setZoomDomain(snapshot.zoomDomain);
    setYZoomDomain(snapshot.yZoomDomain);
    setXAxisMode(snapshot.xAxisMode);
    setVelocityOverlays(snapshot.velocityOverlays);
    setNormaliseVelocityOverlays(snapshot.normaliseVelocityOverlays);
    setVelocityOverlayYShift(snapshot.velocityOverlayYShift);
    // A request or error belongs to the source window's moment, so a taken-over snapshot never
    // carries one.
    setIsFileImporterPresented(false);
    setExportErrorMessage(std::nullopt);
    applyMeasurements(snapshot.measurements);
    m_chartSettingsStore.restore(snapshot.chartSettings);
    // The series come last. Their change queues the delivery that sets the derived flags
    // afterwards.
    m_seriesStore.restore(snapshot.series);
}

void PlotWindowState::clearAll() {
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    // Clearing the series queues a delivery. The chart title and y label are left to the reset
    // that delivery runs when the window had series.
    m_seriesStore.clearAll();
    setExportErrorMessage(std::nullopt);
    setZoomDomain(std::nullopt);
    setYZoomDomain(std::nullopt);
    setViewHistory(ViewHistory{});
    setXAxisMode(PlotXAxisMode::wavelength());
    setVelocityOverlays({});
    setNormaliseVelocityOverlays(true);
    setVelocityOverlayYShift(0.0);
    setMeasurementRows({});
}

// ---- undo ----

WindowEditState PlotWindowState::editState() const {
    WindowEditState state;
    state.series = m_seriesStore.series();
    state.colorIndex = m_seriesStore.colorIndex();
    state.enabledLineKeys = m_chartSettingsStore.enabledLineKeys();
    state.customChartTitle = m_chartSettingsStore.customChartTitle();
    state.yAxisLabelOption = m_chartSettingsStore.yAxisLabelOption();
    state.xAxisMode = m_xAxisMode;
    state.velocityOverlays = m_velocityOverlays;
    state.normaliseVelocityOverlays = m_normaliseVelocityOverlays;
    state.velocityOverlayYShift = m_velocityOverlayYShift;
    state.measurementRows = m_measurements.rows;
    // The view is captured with the edits, but whether it is applied back is left to the
    // includingView argument of applyEditState().
    state.view = view();
    return state;
}

void PlotWindowState::applyEditState(const WindowEditState& state, bool includingView) {
    // Marks the state as inside an undo step, so recordUndoStep() calls made during this method
    // run their change directly. The guard restores the earlier value when the method returns or
    // throws.
    const bool wasInUndoStep = std::exchange(m_isInUndoStep, true);
    const auto restoreFlag = qScopeGuard([&] { m_isInUndoStep = wasInUndoStep; });
    const ChangeBatcher<PlotWindowState>::Batch batch(m_changes);
    // The series are restored only when they differ, so a step that left them alone does not
    // create a new data version.
    if (!sameSeriesEdits(m_seriesStore.series(), state.series) ||
        m_seriesStore.colorIndex() != state.colorIndex) {
        m_seriesStore.restoreSeries(state.series, state.colorIndex);
    }
    m_chartSettingsStore.setEnabledLineKeys(state.enabledLineKeys);
    m_chartSettingsStore.setCustomChartTitle(state.customChartTitle);
    m_chartSettingsStore.setYAxisLabelOption(state.yAxisLabelOption);
    // Without the view, an axis mode that sameEditedAxis() counts as the same is kept. This is how
    // a velocity plot keeps the range it shows now.
    if (includingView || !sameEditedAxis(m_xAxisMode, state.xAxisMode)) {
        setXAxisMode(state.xAxisMode);
    }
    setVelocityOverlays(state.velocityOverlays);
    setNormaliseVelocityOverlays(state.normaliseVelocityOverlays);
    setVelocityOverlayYShift(state.velocityOverlayYShift);
    setMeasurementRows(state.measurementRows);
    // Only the zoom is applied here. The velocity domain comes with the axis mode set above.
    if (includingView) {
        setZoomDomain(state.view.zoomDomain);
        setYZoomDomain(state.view.yZoomDomain);
    }
}

void PlotWindowState::recordUndoStep(const QString& text, const std::function<void()>& change) {
    // An empty key makes this step continuous with no other.
    recordUndoStep(text, QString(), change);
}

void PlotWindowState::recordUndoStep(const QString& text, const QString& continuousEditKey,
                                     const std::function<void()>& change) {
    // A change made while a step is being recorded, undone or redone becomes part of that step
    // instead of creating its own.
    if (m_isInUndoStep) {
        change();
        return;
    }
    WindowEditState before = editState();
    {
        m_isInUndoStep = true;
        // The flag is cleared even if the change throws. No step is pushed then.
        const auto restoreFlag = qScopeGuard([this] { m_isInUndoStep = false; });
        change();
    }
    WindowEditState after = editState();
    if (differInEdits(before, after)) {
        // A step of another kind ends the continuous edit below it, even once undone itself.
        if (WindowUndoStep* top = topUndoStep(); top && top->continuousEditKey() != continuousEditKey) {
            top->close();
        }
        // QUndoStack takes ownership of the pushed step.
        m_undoStack.push(
            new WindowUndoStep(*this, text, std::move(before), std::move(after), continuousEditKey));
    }
}

void PlotWindowState::endContinuousEdit() {
    if (WindowUndoStep* top = topUndoStep()) {
        top->close();
    }
}

WindowUndoStep* PlotWindowState::topUndoStep() {
    // index() counts the steps that are currently applied. At 0 there is nothing to undo, so there
    // is no top step.
    if (m_undoStack.index() == 0) {
        return nullptr;
    }
    // Only this state pushes steps; the cast guards against any other command all the same.
    return dynamic_cast<WindowUndoStep*>(
        const_cast<QUndoCommand*>(m_undoStack.command(m_undoStack.index() - 1)));
}

} // namespace halvane
