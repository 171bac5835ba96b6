/*
 * Builds a plot window from three splitter columns: the series sidebar, a detail column, and the
 * chart settings inspector. The detail column stacks messages, the plot canvas with its pan
 * slider, and the measurements panel. Changes to PlotWindowState, its series store or its chart
 * settings store lead to refresh(), which computes new canvas inputs and then updates the title,
 * messages, readout, pan slider, side columns and velocity group. Files come from the file dialog,
 * from drops, from the bundled sample or from the OpenFileCoordinator's queue; they are read
 * through the coordinator's reads queue and added in importFiles, which gathers failures into one
 * load report. The window's host calls contentAppeared, windowBecameActive and windowAboutToClose;
 * after the last of these, m_isClosed makes later calls return early.
 */
#include "ContentView.h"

#include "ChartSettingsView.h"
#include "EmptyWindowHint.h"
#include "HoverReadoutView.h"
#include "LoadProgressView.h"
#include "MeasurementsPanel.h"
#include "PanelStyle.h"
#include "SeriesSidebarView.h"
#include "VelocityPlotGroup.h"
#include "io/SpectrumFileLoader.h"
#include "platform/AppearancePalettes.h"
#include "plot/PixelResolution.h"
#include "plotview/PlotCanvasWidget.h"
#include "windows/ChartSettingsInspectorPreference.h"
#include "windows/FluxReadoutRules.h"
#include "windows/HoverReadoutRules.h"
#include "windows/MeasurementRules.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/OpenFileKeys.h"
#include "windows/PanSliderRules.h"
#include "windows/PlotTitles.h"
#include "windows/PlotWindowState.h"
#include "windows/SessionFileNames.h"
#include "windows/WindowNavigation.h"
#include "windows/WindowPlotInputs.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace halvane {

namespace {

// Width limits (points) of the two side columns.
constexpr int sideColumnMinimumWidth = 280;
// The ideal width is only the splitter's starting size for each side column; the user can then
// drag it anywhere between the minimum and the maximum.
constexpr int sideColumnIdealWidth = 320;
constexpr int sideColumnMaximumWidth = 500;
// Positions of the pan slider over its range: fine enough that a step is far below a pixel.
constexpr int panSliderSteps = 10000;
// The rotated y axis title is drawn from the canvas's left edge; this keeps it off the window's.
constexpr int canvasLeftPadding = 2;

// Each message label starts hidden and shows only through setMessage or setVisible. Plain text
// keeps any markup-like characters in a message literal, and selectable text lets the user copy an
// error.
QLabel* makeMessageLabel(QWidget* parent, const QString& accessibleName) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleName(accessibleName);
    // The column is a stack from the top: a message keeps its own height and its text sits at
    // the top of it, also when no plot below takes the remaining height.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The Maximum vertical policy stops a label from growing past its own height, so the spare
    // height goes to the plot stack, which is added with stretch 1.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    label->hide();
    return label;
}

// An absent message clears the text and the accessible description and hides the label; a present
// one sets both and shows it.
void setMessage(QLabel* label, const std::optional<QString>& message) {
    label->setText(message.value_or(QString()));
    label->setAccessibleDescription(message.value_or(QString()));
    label->setVisible(message.has_value());
}

// Makes one key per series: the source path and the target name joined by a newline, with an
// absent value becoming an empty string. handleSeriesChange compares these lists in order, so the
// same files in a new order also count as a change.
QStringList fileKeysOf(const std::vector<SeriesEntry>& series) {
    QStringList keys;
    for (const SeriesEntry& entry : series) {
        keys.append(entry.sourceFilePath.value_or(QString()) + u'\n' + entry.targetName.value_or(QString()));
    }
    return keys;
}

// Builds one filter such as "Spectra (<FITS patterns> *.txt *.csv *.dat)", so the default choice
// accepts both FITS and text spectra.
QString fileDialogSpectraFilter() {
    QStringList patterns = fitsFileNamePatterns();
    patterns << QStringLiteral("*.txt") << QStringLiteral("*.csv") << QStringLiteral("*.dat");
    return QStringLiteral("Spectra (") + patterns.join(u' ') + u')';
}

} // namespace

// The sidebar is built before the detail column, and the inspector after it, so that the three are
// added to the splitter in that order. Signals are connected only after every widget exists. Last,
// the current file keys are stored, a first refresh is run and any requested file dialog is
// opened.
ContentView::ContentView(PlotWindowState& state, OpenFileCoordinator& coordinator,
                         PlotWindowSnapshotStore& snapshotStore, OpenPlotWindowForSeed openWindow,
                         QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_coordinator(coordinator)
    , m_snapshotStore(snapshotStore)
    , m_openWindow(std::move(openWindow))
    , m_plotRefreshToken(QUuid::createUuid())
    , m_xLabelFormatter(makeXLabelFormatter())
    , m_hoverLabelFormatter(makeHoverLabelFormatter())
    , m_sampleSpectrumPath(QStringLiteral(":/SampleSpectrum.fits"))
    , m_exportLocationPicker(exportFileDialogPicker(this)) {
    // Without this, dragEnterEvent, dragMoveEvent and dropEvent would never receive a drag.
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Plot Window"));

    m_columns = new QSplitter(Qt::Horizontal, this);
    // With non-collapsible children, dragging a divider stops at the column's minimum width
    // instead of hiding the column.
    m_columns->setChildrenCollapsible(false);
    m_columns->setAccessibleName(QStringLiteral("Columns"));

    m_sidebar = new SeriesSidebarView(&m_state.seriesStore(), m_columns);
    m_sidebar->setMinimumWidth(sideColumnMinimumWidth);
    m_sidebar->setMaximumWidth(sideColumnMaximumWidth);
    m_sidebar->setAccessibleName(QStringLiteral("Series"));

    // This must come after the sidebar is built: rebuildCanvas, called inside it, reads
    // m_sidebar->selectedSeriesIds().
    QWidget* detail = buildDetailColumn();

    m_inspector = new ChartSettingsView(&m_state.chartSettingsStore(), m_columns);
    m_inspector->setMinimumWidth(sideColumnMinimumWidth);
    m_inspector->setMaximumWidth(sideColumnMaximumWidth);
    m_inspector->setAccessibleName(QStringLiteral("Chart Settings"));

    m_columns->addWidget(m_sidebar);
    m_columns->addWidget(detail);
    m_columns->addWidget(m_inspector);
    // Only the detail column takes extra width when the window is resized. The starting sizes 320,
    // 1000 and 320 are weights that the splitter scales to the width it actually has.
    m_columns->setStretchFactor(0, 0);
    m_columns->setStretchFactor(1, 1);
    m_columns->setStretchFactor(2, 0);
    m_columns->setSizes({sideColumnIdealWidth, 1000, sideColumnIdealWidth});

    auto* layout = new QHBoxLayout(this);
    // Zero margins let the splitter fill the whole view.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_columns);

    // Clear All is passed to recordUndoStep under that name rather than called directly.
    connect(m_sidebar, &SeriesSidebarView::clearAllRequested, this,
            [this] { m_state.recordUndoStep(QStringLiteral("Clear All"), [this] { m_state.clearAll(); }); });
    // The readout is refreshed along with the canvas because refreshReadout reads the canvas's
    // flux sample.
    connect(m_sidebar, &SeriesSidebarView::selectedSeriesIdsChanged, this, [this](const QSet<QUuid>& ids) {
        m_canvas->setSelectedSeriesIds(ids);
        refreshReadout();
    });
    // The sidebar's velocity group only calls these callbacks. Each one writes to m_state, and the
    // state's changed signal then leads to refresh, which hands the new values back through
    // refreshVelocityGroup.
    VelocityPlotActions velocityActions;
    velocityActions.applyOverlay = [this](const VelocityOverlayUpdate& update) {
        m_state.setXAxisMode(update.xAxisMode);
        m_state.setZoomDomain(update.zoomDomain);
        // A y range chosen for the plain plot means nothing for the overlaid profiles.
        m_state.setYZoomDomain(std::nullopt);
        m_state.setVelocityOverlays(update.velocityOverlays);
    };
    // The new tab gets a copy of this window's snapshot with the velocity axis, zoom and overlays
    // replaced and the y range dropped; this window itself is left as it is.
    velocityActions.openInNewTab = [this](const VelocityNewTab& newTab) {
        PlotWindowSnapshot snapshot = m_state.makeSnapshot();
        snapshot.xAxisMode = newTab.xAxisMode;
        snapshot.zoomDomain = newTab.zoomDomain;
        snapshot.yZoomDomain.reset();
        snapshot.velocityOverlays = newTab.velocityOverlays;
        m_snapshotStore.openInNewTab(std::move(snapshot), m_openWindow);
    };
    // A velocity range change sets only the axis mode and the x zoom; the y range and the overlays
    // stay as they are.
    velocityActions.applyVelocityRange = [this](const VelocityAxisChange& change) {
        m_state.setXAxisMode(change.xAxisMode);
        m_state.setZoomDomain(change.zoomDomain);
    };
    velocityActions.setNormaliseVelocityOverlays = [this](bool normalise) {
        m_state.setNormaliseVelocityOverlays(normalise);
    };
    velocityActions.setVelocityOverlayYShift = [this](double shift) {
        m_state.setVelocityOverlayYShift(shift);
    };
    m_sidebar->velocityGroup()->setActions(std::move(velocityActions));

    // Changes to the state and to the chart settings lead straight to refresh. Series changes go
    // through handleSeriesChange first, so the coordinator's file keys are updated before the
    // plot.
    connect(&m_state, &PlotWindowState::changed, this, &ContentView::refresh);
    connect(&m_state, &PlotWindowState::isFileImporterPresentedChanged, this,
            &ContentView::presentFileImporterIfRequested);
    connect(&m_state.seriesStore(), &SeriesStore::changed, this, &ContentView::handleSeriesChange);
    connect(&m_state.chartSettingsStore(), &ChartSettingsStore::changed, this, &ContentView::refresh);
    // A new delivery version from the coordinator means files may be waiting for this window, so
    // they are taken now.
    connect(&m_coordinator, &OpenFileCoordinator::deliveryVersionChanged, this,
            &ContentView::deliverQueuedFiles);
    // The inspector preference is shared, so toggling it in one window shows or hides the
    // inspector in every ContentView connected here. The change is also re-emitted for this
    // window's own listeners.
    connect(&ChartSettingsInspectorPreference::shared(), &ChartSettingsInspectorPreference::presentedChanged,
            this, [this](bool isPresented) {
                refreshSideColumns();
                Q_EMIT chartSettingsInspectorPresentedChanged(isPresented);
            });

    // Only the current keys are stored here. Registration with the coordinator waits for
    // contentAppeared, and the first handleSeriesChange re-registers only if the files differ from
    // these.
    m_registeredFileKeys = fileKeysOf(m_state.seriesStore().series());
    refresh();
    // A state created with the importer flag already set opens the dialog right away.
    presentFileImporterIfRequested();
}

ContentView::~ContentView() {
    // The actions point at this view; a state that outlives it must not call them.
    removeActions();
}

// Builds a top-aligned stack: load progress, error, export error, hidden-series message,
// empty-window hint, the plot stack with stretch 1, and the measurements panel. rebuildCanvas
// inserts the canvas at index 0 before the slider is added, so the slider sits below the plot.
QWidget* ContentView::buildDetailColumn() {
    auto* detail = new QWidget(m_columns);
    detail->setAccessibleName(QStringLiteral("Plot Area"));
    auto* layout = new QVBoxLayout(detail);
    layout->setSpacing(16);
    layout->setAlignment(Qt::AlignTop);

    m_errorLabel = makeMessageLabel(detail, QStringLiteral("Error"));
    m_exportErrorLabel = makeMessageLabel(detail, QStringLiteral("Export Error"));
    useErrorTextColor(m_errorLabel);
    useErrorTextColor(m_exportErrorLabel);
    // Loads run for the whole process; the window the coordinator treats as active shows them.
    m_loadProgress = new LoadProgressView(
        m_coordinator.reads(),
        [this] { return !m_isClosed && m_coordinator.activeWindowID() == m_state.windowID(); }, detail);
    m_hiddenSeriesLabel = makeMessageLabel(detail, QStringLiteral("Hidden Series"));
    // The hidden-series message uses the secondary text role, unlike the error labels and the
    // empty-window hint.
    m_hiddenSeriesLabel->setForegroundRole(secondaryTextRole);
    m_hiddenSeriesLabel->setText(QStringLiteral("All series are hidden. Use the Series sidebar to enable."));

    // Normal text colour, not a placeholder's: the hint must stay readable in light and dark.
    m_emptyWindowHintLabel = makeMessageLabel(detail, QStringLiteral("Empty Window Hint"));
    m_emptyWindowHintLabel->setText(emptyWindowHintText());

    // The plot stack holds only the canvas and the pan slider; refreshMessages hides the whole
    // stack when no series is visible.
    m_plotStack = new QWidget(detail);
    m_plotStackLayout = new QVBoxLayout(m_plotStack);
    m_plotStackLayout->setContentsMargins(canvasLeftPadding, 0, 0, 0);
    m_plotStackLayout->setSpacing(8);

    m_panSlider = new QSlider(Qt::Horizontal, m_plotStack);
    m_panSlider->setAccessibleName(QStringLiteral("Pan"));
    m_panSlider->setAttribute(Qt::WA_MacSmallSize);
    // With 10000 positions, one arrow step is 100 positions (1% of the range) and one page step is
    // 1000 positions (10%).
    m_panSlider->setRange(0, panSliderSteps);
    m_panSlider->setSingleStep(panSliderSteps / 100);
    m_panSlider->setPageStep(panSliderSteps / 10);
    m_panSlider->hide();
    // refreshPanSlider blocks this signal while it sets the slider's position, so only a change
    // made by the user calls panTo and navigates.
    connect(m_panSlider, &QSlider::valueChanged, this, &ContentView::panTo);

    layout->addWidget(m_loadProgress);
    layout->addWidget(m_errorLabel);
    layout->addWidget(m_exportErrorLabel);
    layout->addWidget(m_hiddenSeriesLabel);
    layout->addWidget(m_emptyWindowHintLabel);
    layout->addWidget(m_plotStack, 1);
    // The measurements panel is built with the window state and sits below the plot stack in the
    // column.
    m_measurementsPanel = new MeasurementsPanel(m_state, detail);
    layout->addWidget(m_measurementsPanel);

    rebuildCanvas();
    m_plotStackLayout->addWidget(m_panSlider);
    return detail;
}

// Each call makes a fresh canvas and gives it the current actions, inputs, series selection and
// hovered wavelength. If an old canvas exists, the new one takes its place in the layout, its Tab
// position and its rendered chart; otherwise the new canvas is inserted at the top of the stack.
void ContentView::rebuildCanvas() {
    auto* canvas = new PlotCanvasWidget(m_plotStack);
    canvas->setAccessibleName(QStringLiteral("Plot"));
    canvas->setInteractive(true);
    canvas->setActions(canvasActions());
    canvas->setInputs(m_inputs);
    canvas->setSelectedSeriesIds(m_sidebar->selectedSeriesIds());
    canvas->setHoveredWavelength(m_hoveredWavelength);
    // Hover changes from the canvas go through setHoveredWavelength, which writes the value back
    // to the canvas only when it differs, so the two never loop.
    connect(canvas, &PlotCanvasWidget::hoveredWavelengthChanged, this,
            [this](std::optional<double> wavelength) { setHoveredWavelength(wavelength); });
    // With the filter installed, eventFilter sees the canvas's resizes and moves the readout to
    // stay in the corner.
    canvas->installEventFilter(this);

    // The readout is a child of the canvas, so it moves with it and goes away with it when the old
    // canvas is deleted.
    auto* readout = new HoverReadoutView(canvas);
    if (m_canvas) {
        // A rebuild with nothing changed (a tab switch) shows the chart already rendered.
        canvas->adoptRenderedChart(*m_canvas);
        // A new widget joins the end of the window's Tab chain; the new plot takes the old one's
        // place, after the sidebar and before the inspector.
        if (m_canvas->hoverOverlay() && canvas->hoverOverlay()) {
            QWidget::setTabOrder(m_canvas->hoverOverlay(), canvas->hoverOverlay());
        }
        // The layout hands back the item that held the old canvas; it is ours to delete.
        delete m_plotStackLayout->replaceWidget(m_canvas, canvas);
        // After its layout item is replaced, the old canvas is hidden at once and deleted later
        // from the event loop.
        m_canvas->deleteLater();
        m_canvas->hide();
    } else {
        m_plotStackLayout->insertWidget(0, canvas, 1);
    }
    // The old readout is not deleted here; it goes with the old canvas, its parent.
    m_canvas = canvas;
    m_readout = readout;
    refreshReadout();
}

HoverOverlayActions ContentView::canvasActions() {
    HoverOverlayActions actions;
    // Zoom to Selection keeps an explicit y range; Reset Zoom (no zoom) is the full view in x and y.
    actions.setZoomDomain = [this](OptionalInterval zoom) {
        // With a zoom, the current y range is kept; with no zoom (Reset Zoom), the y range becomes
        // absent too. Both are recorded as a step in the view history.
        m_state.navigateTo(PlotView{zoom, zoom ? m_state.yZoomDomain() : std::nullopt}, ViewChangeKind::step);
    };
    actions.onNavigate = [this](const NavigationCommand& command) {
        applyNavigationCommand(m_state, command);
    };
    actions.canGoBack = [this] { return m_state.viewHistory().canGoBack(); };
    actions.canGoForward = [this] { return m_state.viewHistory().canGoForward(); };
    actions.onNormalize = [this](Interval range) { normalise(range); };
    actions.onAnnotate = [this](Interval range) {
        // Turns on every spectral line the store finds between the range's lo and hi.
        m_state.chartSettingsStore().enableLinesInRange(range.lo, range.hi);
    };
    actions.onClearAnnotations = [this] { m_state.chartSettingsStore().disableAllLines(); };
    actions.onDuplicateInNewTab = [this] { duplicateInNewTab(); };
    actions.onOpenSelectionInNewTab = [this](Interval range) { openSelectionInNewTab(range); };
    actions.onMeasureLine = [this](Interval range) { measureLine(range); };
    actions.onSidebandWindow = [this](Interval window) {
        // Windows are wavelengths: a drag over a velocity plot sets none.
        if (m_state.xAxisMode().isVelocity()) {
            return;
        }
        // The selected window is rounded to the plot's pixel resolution: the shown x span divided
        // by the frame's width in pixels. For example, 1000 Å across a 500-pixel frame gives a
        // resolution of 2 Å per pixel. A missing or zero-width frame leaves the window unrounded.
        const Interval shown = m_inputs.chart.xDomain;
        if (const std::optional<QRectF> frame = m_canvas->plotFrame(); frame && frame->width() > 0.0) {
            window = roundedToPixelResolution(window, shown.span() / frame->width());
        }
        // The panel gets the window, the current selection (or none without a hover overlay) and
        // the midpoint of the shown x domain.
        m_measurementsPanel->setSidebandWindow(
            window, m_canvas->hoverOverlay() ? m_canvas->hoverOverlay()->selection() : std::nullopt,
            0.5 * (shown.lo + shown.hi));
    };
    return actions;
}

QString ContentView::composedWindowTitle() const {
    return halvane::windowTitle(m_state.seriesStore().series());
}

QString ContentView::plotTitle() const {
    return halvane::plotTitle(m_state.chartSettingsStore().customChartTitle(),
                              m_state.seriesStore().series());
}

// Everything the canvas draws is gathered from the state and both stores, then turned into
// m_inputs. The steps after setInputs read m_inputs: the visible series, the y domain and the
// source x domain. So m_inputs must be set before they run.
void ContentView::refresh() {
    WindowPlotContent content;
    content.series = m_state.seriesStore().series();
    content.dataVersion = m_state.seriesStore().dataVersion();
    content.view.zoomDomain = m_state.zoomDomain();
    content.view.yZoomDomain = m_state.yZoomDomain();
    content.view.xAxisMode = m_state.xAxisMode();
    content.view.velocityOverlays = m_state.velocityOverlays();
    content.view.normaliseVelocityOverlays = m_state.normaliseVelocityOverlays();
    content.view.velocityOverlayYShift = m_state.velocityOverlayYShift();
    content.spectralLines = m_state.chartSettingsStore().spectralLines();
    content.customChartTitle = m_state.chartSettingsStore().customChartTitle();
    content.yAxisLabelOption = m_state.chartSettingsStore().yAxisLabelOption();
    // The overlay uses the selected measurement row, found by id among the rows, along with
    // whether the panel is shown and whether the axis is velocity.
    content.measurementOverlay = measurementOverlayFor(
        m_state.isMeasurementPanelPresented(), m_state.xAxisMode().isVelocity(),
        m_state.measurementPanelSettings(),
        findMeasurementRow(m_state.measurementRows(), m_state.selectedMeasurementRowId()));
    m_inputs = windowPlotCanvasInputs(content, m_xLabelFormatter);
    m_canvas->setInputs(m_inputs);

    setWindowTitle(composedWindowTitle());
    refreshMessages();
    refreshReadout();
    refreshPanSlider();
    refreshSideColumns();
    refreshVelocityGroup();
}

// Three cases: no series shows only the hint; series that are all hidden show the hidden message
// and hide the plot; any visible series shows the plot. The error labels are set independently of
// these.
void ContentView::refreshMessages() {
    setMessage(m_errorLabel, m_errorMessage);
    setMessage(m_exportErrorLabel, m_state.exportErrorMessage());
    const std::vector<SeriesEntry>& series = m_state.seriesStore().series();
    const bool hasVisibleSeries = !m_inputs.chart.series.empty();
    m_hiddenSeriesLabel->setVisible(!hasVisibleSeries && !series.empty());
    m_emptyWindowHintLabel->setVisible(series.empty());
    m_plotStack->setVisible(hasVisibleSeries);
}

// The x readout comes from the hovered wavelength. The flux readout comes from the y value of the
// canvas's flux sample, checked against the chart's y domain, or from no value when there is no
// sample.
void ContentView::refreshReadout() {
    const PlotXAxisMode& mode = m_state.xAxisMode();
    m_readout->setReadout(
        hoverReadoutLabel(mode),
        hoverReadoutValue(mode, m_hoveredWavelength, m_hoverLabelFormatter, m_xLabelFormatter),
        hoverReadoutValueWidth(mode), hoverReadoutAccessibleName(mode));
    const std::optional<FluxSample>& flux = m_canvas->fluxSample();
    m_readout->setFluxReadout(
        fluxReadoutLabel(),
        fluxReadoutValue(flux ? std::optional<double>(flux->point.y) : std::nullopt, m_inputs.chart.yDomain),
        fluxReadoutValueWidth(), fluxReadoutAccessibleName());
    placeReadout();
}

// Puts the readout at the canvas's top right and centres it vertically in a row of
// HoverReadoutView::rowHeight. For example, a readout 4 points shorter than the row sits 2 points
// down. A readout taller than the row is clamped to the top edge rather than moved above it.
void ContentView::placeReadout() {
    m_readout->adjustSize();
    const int top = (HoverReadoutView::rowHeight - m_readout->height()) / 2;
    m_readout->move(m_canvas->width() - m_readout->width(), std::max(0, top));
    // Raising keeps the readout above the canvas's other children, such as the hover overlay.
    m_readout->raise();
}

// Maps the model's value into slider positions. For example, bounds of 4000 and 6000 with a value
// of 4500 give a fraction of 0.25 and position 2500. A zero span pins the slider at 0, and the
// fraction is clamped to 0–1. There is no model when panning does not apply, and then the slider
// is hidden.
void ContentView::refreshPanSlider() {
    const std::optional<PanSliderModel> model =
        panSliderModel(m_state.xAxisMode(), m_state.zoomDomain(), m_inputs.chart.sourceXDomain);
    m_panSlider->setVisible(model.has_value());
    if (!model) {
        return;
    }
    const double span = model->upperBound - model->lowerBound;
    const double fraction = span > 0.0 ? (model->value - model->lowerBound) / span : 0.0;
    const int position = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * panSliderSteps));
    // Setting the value with signals blocked keeps this update from reaching panTo, which would
    // navigate again and add a view change.
    if (m_panSlider->value() != position) {
        const QSignalBlocker blocker(m_panSlider);
        m_panSlider->setValue(position);
    }
    // The slider's own value is a position; screen readers also get the wavelengths shown.
    const QString shownRange = m_xLabelFormatter(model->value) + QStringLiteral(" \u00C5 to ") +
                               m_xLabelFormatter(model->value + model->zoomWidth) + QStringLiteral(" \u00C5");
    m_panSlider->setAccessibleDescription(shownRange);
}

// The inverse of refreshPanSlider: position 2500 over bounds 4000–6000 gives a lower end of 4500.
// The model is recomputed from the state rather than cached. The move is recorded as a continuous
// change, not a step.
void ContentView::panTo(int sliderPosition) {
    const std::optional<PanSliderModel> model =
        panSliderModel(m_state.xAxisMode(), m_state.zoomDomain(), m_inputs.chart.sourceXDomain);
    if (!model) {
        return;
    }
    const double fraction = static_cast<double>(sliderPosition) / panSliderSteps;
    // The last position is exactly the upper bound, so the window ends flush with the data.
    const double lowerEnd = sliderPosition >= panSliderSteps
                                ? model->upperBound
                                : model->lowerBound + fraction * (model->upperBound - model->lowerBound);
    m_state.navigateTo(
        PlotView{pannedZoomDomain(m_state.zoomDomain(), m_inputs.chart.sourceXDomain, lowerEnd),
                 m_state.yZoomDomain()},
        ViewChangeKind::continuous);
}

// The sidebar follows a per-window flag, but the inspector follows the shared preference.
void ContentView::refreshSideColumns() {
    m_sidebar->setVisible(m_state.isSeriesSidebarPresented());
    m_inspector->setVisible(isChartSettingsInspectorPresented());
}

void ContentView::refreshVelocityGroup() {
    VelocityWindowValues values;
    values.xAxisMode = m_state.xAxisMode();
    values.velocityOverlays = m_state.velocityOverlays();
    values.normaliseVelocityOverlays = m_state.normaliseVelocityOverlays();
    values.velocityOverlayYShift = m_state.velocityOverlayYShift();
    m_sidebar->velocityGroup()->setWindowValues(values);
}

// Only the canvas's resizes are acted on; every event still goes on to QWidget's filter, so
// nothing is swallowed.
bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_canvas && event->type() == QEvent::Resize) {
        placeReadout();
    }
    return QWidget::eventFilter(watched, event);
}

// Clearing the load report makes the next import start a fresh report. showErrorMessage, which
// importFiles uses, keeps the report so that messages can accumulate.
void ContentView::setErrorMessage(const std::optional<QString>& message) {
    m_loadReport.reset();
    showErrorMessage(message);
}

void ContentView::showErrorMessage(const std::optional<QString>& message) {
    m_errorMessage = message;
    setMessage(m_errorLabel, m_errorMessage);
}

// The view keeps its own copy of the hovered wavelength because rebuildCanvas hands it to each new
// canvas.
void ContentView::setHoveredWavelength(std::optional<double> wavelength) {
    m_hoveredWavelength = wavelength;
    if (m_canvas->hoveredWavelength() != wavelength) {
        m_canvas->setHoveredWavelength(wavelength);
    }
    refreshReadout();
}

bool ContentView::isChartSettingsInspectorPresented() const {
    return ChartSettingsInspectorPreference::shared().isPresented();
}

// The new value reaches this and every other window through the presentedChanged connection in the
// constructor, not by a direct refresh here.
void ContentView::setChartSettingsInspectorPresented(bool isPresented) {
    ChartSettingsInspectorPreference::shared().setPresented(isPresented);
}

// The order matters. The window's keys are registered first, so that assignUnassignedFiles can
// route waiting files to it. Next, the actions are installed and the window becomes active, which
// lets the load progress show. Last, the files queued for this window are delivered.
void ContentView::contentAppeared() {
    // The frame places a tab on the event loop; a tab closed before that never comes back to the
    // coordinator, which would otherwise keep its keys and route later files to it.
    if (m_isClosed) {
        return;
    }
    registerWindowFiles();
    m_coordinator.assignUnassignedFiles();
    installActions();
    m_coordinator.setActiveWindowID(m_state.windowID());
    m_loadProgress->refresh();
    deliverQueuedFiles();
}

// Clears the hover, takes a new refresh token and rebuilds the canvas, which adopts the old
// rendered chart. The actions are installed again so that the state's export, sample and measure
// actions point at this view.
void ContentView::windowBecameActive(QObject* hostWindow) {
    if (m_isClosed) {
        return;
    }
    m_state.setHostWindow(hostWindow);
    m_coordinator.setActiveWindowID(m_state.windowID());
    m_loadProgress->refresh();
    setHoveredWavelength(std::nullopt);
    m_plotRefreshToken = QUuid::createUuid();
    rebuildCanvas();
    installActions();
}

// Once m_isClosed is set, contentAppeared, windowBecameActive and registerWindowFiles do nothing.
// The load progress predicate also stops showing loads here.
void ContentView::windowAboutToClose() {
    m_isClosed = true;
    m_coordinator.removeWindow(m_state.windowID());
    m_loadProgress->refresh();
    removeActions();
}

// Each action holds a QPointer to the view, so an action called after the view is destroyed does
// nothing.
void ContentView::installActions() {
    const QPointer<ContentView> view(this);
    m_state.setExportPNGAction([view] {
        if (view) {
            view->exportPlot();
        }
    });
    m_state.setOpenSampleFITSAction([view] {
        if (view) {
            view->openSampleSpectrum();
        }
    });
    m_state.setMeasureSelectionAction([view] {
        if (view) {
            view->measureSelection();
        }
    });
}

// Empty functions replace the installed ones, so the state keeps no callbacks into this view.
void ContentView::removeActions() {
    m_state.setExportPNGAction({});
    m_state.setOpenSampleFITSAction({});
    m_state.setMeasureSelectionAction({});
}

void ContentView::registerWindowFiles() {
    if (m_isClosed) {
        return; // a closing window's series may still change while it is taken apart
    }
    const std::vector<SeriesEntry>& series = m_state.seriesStore().series();
    m_coordinator.registerWindowFiles(m_state.windowID(), windowFolderKeys(series), windowTargetKeys(series));
}

// Comparing keys keeps the coordinator from being told of every shift, colour or visibility
// change. The plot is refreshed either way.
void ContentView::handleSeriesChange() {
    // Shifts, colours and visibility change the series too; the keys only follow the files.
    const QStringList fileKeys = fileKeysOf(m_state.seriesStore().series());
    if (fileKeys != m_registeredFileKeys) {
        m_registeredFileKeys = fileKeys;
        registerWindowFiles();
        m_coordinator.assignUnassignedFiles();
    }
    refresh();
}

// When not importing, this takes whatever the coordinator has queued for this window's ID; an
// empty queue does nothing.
void ContentView::deliverQueuedFiles() {
    if (m_isImporting) {
        // Loading a file registers the window's keys again, which may route waiting files here;
        // they are loaded after the running import, so that its message is not overwritten.
        m_hasPendingDelivery = true;
        return;
    }
    std::vector<OpenedFile> files = m_coordinator.takeQueuedFiles(m_state.windowID());
    if (!files.empty()) {
        importFiles(std::move(files));
    }
}

void ContentView::handleImportFailure(const QString& description) {
    setErrorMessage(QStringLiteral("Import failed: ") + description);
}

// A requestID of 0 means the caller gave none, so the coordinator issues a new one before the
// files are read.
void ContentView::handleImport(const QStringList& filePaths, OpenRequestID requestID) {
    if (filePaths.isEmpty()) {
        setErrorMessage(QStringLiteral("No file selected."));
        return;
    }
    if (requestID == 0) {
        requestID = m_coordinator.newRequestID();
    }
    importInTurn(filePaths, requestID, {});
}

// Reading is queued on the coordinator's reads. The completion checks the QPointer, because the
// view may be closed before the files finish reading.
void ContentView::importInTurn(const QStringList& filePaths, OpenRequestID requestID,
                               std::vector<NotLocalDropItem> notLocalItems) {
    const QPointer<ContentView> view(this);
    m_coordinator.reads().submit(
        unreadFiles(filePaths, requestID),
        [view, requestID, notLocalItems = std::move(notLocalItems)](std::vector<OpenedFile> files) {
            if (view) {
                view->importFiles(std::move(files), notLocalItems, requestID);
            }
        });
}

// Not-local drop items are reported in their place in the drop. Each item records how many local
// files came before it and is reported just before the file at that count. For example, a drop of
// a, a URL and b gives the URL a count of 1, so its failure comes after a's result and before b's.
void ContentView::importFiles(std::vector<OpenedFile> files,
                              const std::vector<NotLocalDropItem>& notLocalItems, OpenRequestID requestID) {
    if (files.empty() && notLocalItems.empty()) {
        setErrorMessage(QStringLiteral("No file selected."));
        return;
    }
    // Only a window that was empty before the import has its zoom reset, so that it shows all of
    // the first data loaded.
    const bool wasEmpty = m_state.seriesStore().series().empty();
    LoadReport delivered;
    delivered.requestIDs.insert(requestID);
    auto notLocalItem = notLocalItems.begin();
    const auto reportNotLocalItemsUpTo = [&](qsizetype filesBefore) {
        for (; notLocalItem != notLocalItems.end() && notLocalItem->filesBefore <= filesBefore;
             ++notLocalItem) {
            delivered.failures.append(notLocalFileFailure(notLocalItem->name));
        }
    };
    // While this flag is set, deliverQueuedFiles only marks a pending delivery; addReadSeries can
    // trigger one by re-registering the window's keys.
    m_isImporting = true;
    qsizetype filesBefore = 0;
    for (OpenedFile& file : files) {
        reportNotLocalItemsUpTo(filesBefore++);
        delivered.requestIDs.insert(file.requestID);
        const QString fileName = QFileInfo(file.path).fileName();
        const Result<QUuid, SpectrumLoadError> loaded =
            m_state.seriesStore().addReadSeries(file.takeReading(), file.path);
        if (loaded) {
            continue;
        }
        // Cancelled files are listed by name apart from real failures, which carry the file name
        // and the error description.
        if (loaded.error().kind == SpectrumLoadError::Kind::cancelled) {
            delivered.cancelledFileNames.append(fileName);
        } else {
            delivered.failures.append(fileName + QStringLiteral(": ") + loaded.error().description());
        }
    }
    reportNotLocalItemsUpTo(filesBefore);
    m_isImporting = false;
    if (wasEmpty) {
        m_state.setZoomDomain(std::nullopt);
    }
    // The IDs are copied first because delivered is moved into the load report on the next line.
    const QSet<OpenRequestID> requestIDs = delivered.requestIDs;
    m_loadReport = continuedLoadReport(m_loadReport, std::move(delivered));
    showErrorMessage(loadReportMessage(*m_loadReport));
    // Emitting openRequestLoaded may lead to this view being destroyed, so the QPointer is checked
    // before each emit. ID 0 is never announced.
    const QPointer<ContentView> view(this);
    for (const OpenRequestID requestID : requestIDs) {
        if (view && requestID != 0) {
            Q_EMIT openRequestLoaded(requestID);
        }
    }
    // Deliveries deferred during this import are taken only now, after its message has been shown.
    if (m_hasPendingDelivery) {
        m_hasPendingDelivery = false;
        deliverQueuedFiles();
    }
}

// Session files are passed on by signal and the remaining URLs are handled here. Non-local URLs
// become not-local items. In a window that already has series, every local file is imported
// directly. In an empty window, FITS files go to the coordinator, which may queue them for another
// window.
void ContentView::handleDroppedFiles(const QList<QUrl>& droppedUrls) {
    // A session opens windows of its own; only the spectra of the drop belong to this window.
    QStringList sessionFiles;
    QList<QUrl> urls;
    for (const QUrl& url : droppedUrls) {
        if (url.isLocalFile() && isSessionFilePath(url.toLocalFile())) {
            sessionFiles.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
        } else {
            urls.append(url);
        }
    }
    if (!sessionFiles.isEmpty()) {
        Q_EMIT sessionFilesDropped(sessionFiles);
    }
    if (urls.isEmpty()) {
        return;
    }
    const OpenRequestID requestID = m_coordinator.newRequestID();
    const bool isEmptyWindow = m_state.seriesStore().series().empty();
    struct HandOver {
        bool wentElsewhere = false;
        bool stayedHere = false;
    };
    // The hand-over record is shared because the coordinator's callbacks and the later empty
    // request both outlive this call.
    const auto handOver = std::make_shared<HandOver>();
    QStringList imported;
    std::vector<NotLocalDropItem> notLocalItems;
    bool hasLocalFiles = false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            // The item's position is the number of files queued for import before it, which
            // importFiles uses to report it in order.
            notLocalItems.push_back(NotLocalDropItem{url.toDisplayString(), imported.size()});
            continue;
        }
        hasLocalFiles = true;
        const QString file = QFileInfo(url.toLocalFile()).absoluteFilePath();
        if (!isEmptyWindow || !isFitsFileLocation(file)) {
            imported.append(file);
            continue;
        }
        m_coordinator.handleOpenedURL(
            file, m_state.windowID(),
            [handOver](bool queuedElsewhere) {
                (queuedElsewhere ? handOver->wentElsewhere : handOver->stayedHere) = true;
            },
            requestID);
    }
    // A drop with local files reports its other items with them, in one message; a drop of nothing
    // else has no load report to join, and says so at once.
    if (!imported.isEmpty() || (hasLocalFiles && !notLocalItems.empty())) {
        importInTurn(imported, requestID, notLocalItems);
    }
    if (isEmptyWindow) {
        // Requests are delivered in order: this empty one comes after every file of the drop.
        const QPointer<ContentView> view(this);
        // The empty request's completion runs after every read of the drop. If the window is still
        // empty and some FITS file was handed over, the window asks to close when any went
        // elsewhere, and otherwise to attach as a tab. The single-shot timer defers this to the
        // event loop and checks emptiness again there.
        m_coordinator.reads().submit({}, [view, handOver](std::vector<OpenedFile>) {
            if (!view || !view->m_state.seriesStore().series().empty() ||
                !(handOver->wentElsewhere || handOver->stayedHere)) {
                return;
            }
            const bool wentElsewhere = handOver->wentElsewhere;
            QTimer::singleShot(0, view, [view, wentElsewhere] {
                if (!view || !view->m_state.seriesStore().series().empty()) {
                    return;
                }
                if (wentElsewhere) {
                    Q_EMIT view->requestCloseEmptyWindow();
                } else {
                    Q_EMIT view->requestAttachAsTab();
                }
            });
        });
    }
    // A drop with no local files has no import whose report the failures could join, so they are
    // reported at once as one message.
    if (!hasLocalFiles && !notLocalItems.empty()) {
        QStringList names;
        for (const NotLocalDropItem& item : notLocalItems) {
            names.append(item.name);
        }
        handleImportFailure(names.join(QStringLiteral(", ")) + QStringLiteral(" is not a local file."));
    }
}

void ContentView::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted; the files are sorted out only at the drop.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void ContentView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void ContentView::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        return;
    }
    // The drop is accepted before its URLs are handled, so the handling cannot undo the
    // acceptance.
    event->acceptProposedAction();
    handleDroppedFiles(event->mimeData()->urls());
}

// Nothing happens unless the state asks for the dialog and none is already held. The dialog is
// window-modal and deletes itself on close. Its finished signal clears the state's flag, so a
// later request can open it again.
void ContentView::presentFileImporterIfRequested() {
    if (!m_state.isFileImporterPresented() || m_fileImporter) {
        return;
    }
    auto* dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({fileDialogSpectraFilter(), QStringLiteral("Plain text (*.txt)"),
                            QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("All files (*)")});
    connect(dialog, &QFileDialog::filesSelected, this,
            [this](const QStringList& files) { handleImport(files); });
    connect(dialog, &QFileDialog::finished, this, [this] { m_state.setIsFileImporterPresented(false); });
    m_fileImporter = dialog;
    dialog->open();
}

// The sample comes from the path set in the constructor. As with an import, a window that was
// empty has its zoom reset. A successful load clears any earlier error and load report.
void ContentView::openSampleSpectrum() {
    if (!QFile::exists(m_sampleSpectrumPath)) {
        setErrorMessage(QStringLiteral("Bundled sample file SampleSpectrum.fits was not found."));
        return;
    }
    const bool wasEmpty = m_state.seriesStore().series().empty();
    const Result<QUuid, SpectrumLoadError> loaded = m_state.seriesStore().loadSeries(m_sampleSpectrumPath);
    if (!loaded) {
        setErrorMessage(QStringLiteral("Failed to load bundled sample FITS: ") +
                        loaded.error().description());
        return;
    }
    if (wasEmpty) {
        m_state.setZoomDomain(std::nullopt);
    }
    setErrorMessage(std::nullopt);
}

// The hover is cleared first. The inputs and chart style are copied; the service calls the lambda
// to build the export view from them. The result sets or clears the state's export error, and
// refreshMessages shows it.
void ContentView::exportPlot() {
    setHoveredWavelength(std::nullopt);
    const PlotExportService service(m_exportLocationPicker);
    const PlotCanvasInputs inputs = m_inputs;
    const ChartStyle style = ChartStyle::fromPalette(palette(), font());
    const auto exported = service.exportPlotAsPNG(
        composedWindowTitle(), [&inputs, &style] { return makeExportView(inputs, style); },
        exportRenderScale);
    if (!exported) {
        m_state.setExportErrorMessage(exported.error().description());
    } else {
        m_state.setExportErrorMessage(std::nullopt);
    }
}

// Both outcomes go through setErrorMessage, so normalising also clears any load report.
void ContentView::normalise(Interval range) {
    const Result<Done, NormalizationError> normalised = m_state.seriesStore().normalise(range);
    if (normalised) {
        setErrorMessage(std::nullopt);
    } else {
        setErrorMessage(QStringLiteral("Normalise failed: ") + normalised.error().description());
    }
}

// The new tab opens with a full snapshot of this window's state.
void ContentView::duplicateInNewTab() {
    m_snapshotStore.openInNewTab(m_state.makeSnapshot(), m_openWindow);
}

void ContentView::measureLine(Interval range) {
    // Velocities are no wavelengths to integrate over.
    if (m_state.xAxisMode().isVelocity()) {
        return;
    }
    // Measures the range over the series selected in the sidebar.
    m_measurementsPanel->measure(range, m_sidebar->selectedSeriesIds());
}

void ContentView::measureSelection() {
    const OptionalInterval selection =
        m_canvas->hoverOverlay() ? m_canvas->hoverOverlay()->selection() : std::nullopt;
    // A missing selection, or one no wider than minimumSelectionWidth, leads to a failure message
    // in the panel instead of a measurement.
    if (!selection || selection->span() <= minimumSelectionWidth) {
        m_measurementsPanel->showFailure(QStringLiteral("Select a wavelength range on the plot to measure."));
        return;
    }
    measureLine(*selection);
}

void ContentView::openSelectionInNewTab(Interval range) {
    // The new tab gets a snapshot made for the selected range rather than a copy of the current
    // view.
    m_snapshotStore.openInNewTab(m_state.makeSelectionSnapshot(range), m_openWindow);
}

} // namespace halvane
