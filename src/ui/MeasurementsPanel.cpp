/*
 * Builds the Measurements panel, which shows a PlotWindowState's measurement settings and rows and
 * writes user edits back to that state. The panel never edits its own table directly. Edits go to
 * the state, and the state's change signals call refreshSettings, refreshRows and
 * refreshSelection, which rebuild the widgets. m_isShowingState is set during those refreshes, so
 * widget signals raised by them are not sent back to the state as user edits. The table sits
 * behind a QSortFilterProxyModel, so view rows and model rows can differ, and rows are always
 * matched by the id in rowIdRole.
 */
#include "MeasurementsPanel.h"

#include "MeasurementTableModel.h"
#include "PanelStyle.h"
#include "platform/PaletteColors.h"
#include "windows/MeasurementCsvExport.h"
#include "windows/MeasurementFieldParsing.h"
#include "windows/MeasurementRules.h"
#include "windows/MeasurementTableText.h"
#include "windows/PlotWindowState.h"
#include "windows/WindowLineMeasurement.h"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace halvane {

namespace {

// The combo box items are added in this order, so a combo index is a position in this array and
// the reverse.
constexpr ContinuumMode continuumModesInOrder[] = {ContinuumMode::ends, ContinuumMode::sidebands,
                                                   ContinuumMode::normalised};

// Caps the table's height so a long list scrolls inside the panel instead of growing it.
constexpr int tableMaximumHeightPoints = 180;

// Each call opens a new stack-allocated save dialog. Cancelling, or accepting with no file, gives
// nullopt; otherwise the first selected path is returned.
MeasurementsCsvLocationPicker csvSaveDialogPicker(QWidget* parent) {
    return [parent](const QString& proposedFileName) -> std::optional<QString> {
        QFileDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("Export Measurements as CSV"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("CSV file (*.csv)"));
        // A name typed without an extension gets ".csv" appended by the dialog.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(proposedFileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    };
}

// Builds a line edit with a placeholder, an accessible name and a clear button; the caller places
// it in a layout.
QLineEdit* makeField(const QString& placeholder, const QString& accessibleName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    field->setClearButtonEnabled(true);
    return field;
}

} // namespace

// The default picker is parented to the panel, so the save dialog opens over it;
// setCsvLocationPicker can replace it.
MeasurementsPanel::MeasurementsPanel(PlotWindowState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_csvLocationPicker(csvSaveDialogPicker(this)) {
    setAccessibleName(QStringLiteral("Measurements"));

    m_continuumMode = new QComboBox(this);
    m_continuumMode->setAccessibleName(QStringLiteral("Continuum Mode"));
    for (ContinuumMode mode : continuumModesInOrder) {
        m_continuumMode->addItem(continuumModeTitle(mode));
    }
    m_leftWindowField =
        makeField(QStringLiteral("e.g. 6540–6550"), QStringLiteral("Left Sideband Window"), this);
    m_rightWindowField =
        makeField(QStringLiteral("e.g. 6580–6590"), QStringLiteral("Right Sideband Window"), this);
    m_restWavelengthField =
        makeField(QStringLiteral("from the lines shown"), QStringLiteral("Rest Wavelength"), this);
    m_deleteButton = makePanelButton(QStringLiteral("Delete"), this);
    m_deleteButton->setAccessibleName(QStringLiteral("Delete Measurement"));
    m_exportButton = makePanelButton(QStringLiteral("Export CSV..."), this);
    m_exportButton->setAccessibleName(QStringLiteral("Export CSV"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(makeCaptionLabel(QStringLiteral("Continuum"), this));
    controls->addWidget(m_continuumMode);
    controls->addWidget(makeCaptionLabel(QStringLiteral("Left window (Å)"), this));
    controls->addWidget(m_leftWindowField, 1);
    controls->addWidget(makeCaptionLabel(QStringLiteral("Right window (Å)"), this));
    controls->addWidget(m_rightWindowField, 1);
    controls->addWidget(makeCaptionLabel(QStringLiteral("λ0 (Å)"), this));
    controls->addWidget(m_restWavelengthField, 1);
    controls->addWidget(m_deleteButton);
    controls->addWidget(m_exportButton);

    m_statusLabel = makeErrorLabel(this);
    m_statusLabel->setAccessibleName(QStringLiteral("Measurement Status"));
    useErrorTextColor(m_statusLabel);

    m_model = new MeasurementTableModel(this);
    m_sortedModel = new QSortFilterProxyModel(this);
    m_sortedModel->setSourceModel(m_model);
    // Numeric columns sort by the double in sortRole, not by text. For example, 9.5 comes before
    // 10.2, whereas as text "10.2" would sort before "9.5".
    m_sortedModel->setSortRole(MeasurementTableModel::sortRole);
    m_table = new QTableView(this);
    m_table->setAccessibleName(QStringLiteral("Measurements Table"));
    m_table->setModel(m_sortedModel);
    m_table->setSortingEnabled(true);
    // No sort until the user asks for one: rows stay in the order they were measured.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // A value cut short hides its error; the table scrolls sideways instead.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setWordWrap(false);
    m_table->setMaximumHeight(tableMaximumHeightPoints);
    // The filter catches Copy and Delete/Backspace on the table; see eventFilter.
    m_table->installEventFilter(this);
    // Sets the first appearance here; later palette switches arrive through changeEvent.
    m_model->setDarkAppearance(isDarkPalette(palette()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(controls);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_table);

    // Skipped while refreshSettings sets the index, and for -1, which the combo reports when it
    // has no current item.
    connect(m_continuumMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_isShowingState || index < 0) {
            return;
        }
        MeasurementPanelSettings settings = m_state.measurementPanelSettings();
        settings.continuumMode = continuumModesInOrder[index];
        m_state.setMeasurementPanelSettings(settings);
    });
    // editingFinished fires on Return or on focus loss, so the state changes once per edit, not
    // once per keystroke.
    connect(m_leftWindowField, &QLineEdit::editingFinished, this,
            [this] { applyWindowField(m_leftWindowField, true); });
    connect(m_rightWindowField, &QLineEdit::editingFinished, this,
            [this] { applyWindowField(m_rightWindowField, false); });
    connect(m_restWavelengthField, &QLineEdit::editingFinished, this,
            &MeasurementsPanel::applyRestWavelengthField);
    connect(m_deleteButton, &QPushButton::clicked, this, &MeasurementsPanel::deleteSelectedRows);
    connect(m_exportButton, &QPushButton::clicked, this, &MeasurementsPanel::exportCsv);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MeasurementsPanel::takeTableSelection);

    // These connections are the only route by which state changes reach the widgets.
    connect(&m_state, &PlotWindowState::measurementRowsChanged, this, &MeasurementsPanel::refreshRows);
    connect(&m_state, &PlotWindowState::selectedMeasurementRowIdChanged, this,
            &MeasurementsPanel::refreshSelection);
    connect(&m_state, &PlotWindowState::measurementPanelSettingsChanged, this,
            &MeasurementsPanel::refreshSettings);
    connect(&m_state, &PlotWindowState::isMeasurementPanelPresentedChanged, this,
            [this] { setVisible(m_state.isMeasurementPanelPresented()); });

    // Settings come first, then rows. refreshRows also reselects the state's row and sets the
    // buttons, so both start in step with the state.
    refreshSettings();
    refreshRows();
    setVisible(m_state.isMeasurementPanelPresented());
}

MeasurementsPanel::~MeasurementsPanel() = default;

void MeasurementsPanel::measure(Interval range, const QSet<QUuid>& selectedSeriesIds) {
    // Only the wavelengths of enabled spectral lines are passed to the measurement as the
    // catalogue.
    const std::vector<double> catalogue =
        enabledCatalogueWavelengths(m_state.chartSettingsStore().spectralLines());
    const Result<MeasurementRow, MeasurementError> row =
        measureWindowLine(m_state.seriesStore().series(), selectedSeriesIds,
                          m_state.measurementPanelSettings(), range, catalogue);
    // A failed measurement leaves the rows untouched and, through showFailure, also presents the
    // panel.
    if (!row) {
        showFailure(row.error().message);
        return;
    }
    showStatus(QString());
    // Adding the row inside recordUndoStep makes the addition one undoable step named "Measure
    // Line".
    m_state.recordUndoStep(QStringLiteral("Measure Line"), [this, &row] { m_state.addMeasurementRow(*row); });
}

void MeasurementsPanel::showFailure(const QString& message) {
    showStatus(message);
    // A failure is reported where the rows are.
    m_state.setIsMeasurementPanelPresented(true);
}

void MeasurementsPanel::setSidebandWindow(Interval window, const OptionalInterval& selection,
                                          double viewCentre) {
    OptionalInterval lineRange = selection;
    // Without a drag selection, the selected row's stored range stands in as the line range. If
    // there is neither, lineRange stays empty and sidebandSideOf decides from viewCentre alone.
    if (!lineRange) {
        if (const MeasurementRow* row =
                findMeasurementRow(m_state.measurementRows(), m_state.selectedMeasurementRowId())) {
            lineRange = row->measurement.settings.range;
        }
    }
    const SidebandSide side = sidebandSideOf(window, lineRange, viewCentre);
    // Only the side that sidebandSideOf picks is replaced; the other sideband window keeps its
    // value.
    m_state.setMeasurementPanelSettings(withSidebandWindow(m_state.measurementPanelSettings(), window, side));
    m_state.setIsMeasurementPanelPresented(true);
}

// selectedRows() gives column-0 proxy indices in no fixed order. Sorting the pairs by view row
// makes the ids follow the table's displayed order. For example, view rows 3 and 1 holding ids 7
// and 2 give (1,2),(3,7), and so [2, 7].
std::vector<int> MeasurementsPanel::selectedRowIds() const {
    std::vector<std::pair<int, int>> viewRowAndId;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        // rowIdRole read through the proxy returns the source row's id whatever the current sort.
        viewRowAndId.emplace_back(index.row(), index.data(MeasurementTableModel::rowIdRole).toInt());
    }
    std::sort(viewRowAndId.begin(), viewRowAndId.end());
    std::vector<int> ids;
    for (const auto& [viewRow, id] : viewRowAndId) {
        ids.push_back(id);
    }
    return ids;
}

void MeasurementsPanel::copySelectedRows() {
    const std::vector<int> ids = selectedRowIds();
    // With nothing selected, the clipboard is left as it was.
    if (ids.empty()) {
        return;
    }
    std::vector<MeasurementRow> rows;
    for (int id : ids) {
        // Ids no longer found in the state are skipped, so the copied text holds only existing
        // rows.
        if (const MeasurementRow* row = findMeasurementRow(m_state.measurementRows(), id)) {
            rows.push_back(*row);
        }
    }
    QGuiApplication::clipboard()->setText(measurementsTabSeparatedText(rows));
}

void MeasurementsPanel::deleteSelectedRows() {
    const std::vector<int> ids = selectedRowIds();
    // The undo step's name is singular only for exactly one id.
    m_state.recordUndoStep(ids.size() == 1 ? QStringLiteral("Delete Measurement")
                                           : QStringLiteral("Delete Measurements"),
                           [this, &ids] { m_state.removeMeasurementRows(ids); });
}

void MeasurementsPanel::exportCsv() {
    const std::optional<QString> path = m_csvLocationPicker(proposedMeasurementsCsvName());
    // A cancelled picker leaves the status line as it was.
    if (!path) {
        return;
    }
    const Result<Done, QString> written = exportMeasurementsCsv(*path, m_state.measurementRows());
    // Success clears any earlier message; failure shows the error text that exportMeasurementsCsv
    // returns.
    showStatus(written ? QString() : written.error());
}

QString MeasurementsPanel::statusMessage() const {
    // isVisibleTo(this) ignores whether the panel itself is hidden. The label is shown only for a
    // non-empty message, so a message still counts while the panel is closed.
    return m_statusLabel->isVisibleTo(this) ? m_statusLabel->text() : QString();
}

bool MeasurementsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // matches(QKeySequence::Copy) follows the platform's copy shortcut. Returning true keeps
        // the table from handling the key itself.
        if (key->matches(QKeySequence::Copy)) {
            copySelectedRows();
            return true;
        }
        // Both Delete and Backspace delete, and both are consumed. Every other event goes on to
        // the table as usual.
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            deleteSelectedRows();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MeasurementsPanel::changeEvent(QEvent* event) {
    // A palette change may be a light/dark switch, so the model recolours the series names for the
    // new palette.
    if (event->type() == QEvent::PaletteChange) {
        m_model->setDarkAppearance(isDarkPalette(palette()));
    }
    QWidget::changeEvent(event);
}

void MeasurementsPanel::showStatus(const QString& message) {
    showMessage(m_statusLabel, message);
}

void MeasurementsPanel::applyWindowField(QLineEdit* field, bool isLeft) {
    if (m_isShowingState) {
        return;
    }
    // Unparsable text shows the parse error and leaves the settings unchanged, so the field keeps
    // the bad text for the user to correct.
    const Result<OptionalInterval, QString> window = parseSidebandWindowText(field->text());
    if (!window) {
        showStatus(window.error());
        return;
    }
    showStatus(QString());
    MeasurementPanelSettings settings = m_state.measurementPanelSettings();
    (isLeft ? settings.leftSidebandWindow : settings.rightSidebandWindow) = *window;
    m_state.setMeasurementPanelSettings(settings);
}

void MeasurementsPanel::applyRestWavelengthField() {
    if (m_isShowingState) {
        return;
    }
    const Result<std::optional<double>, QString> rest =
        parseRestWavelengthText(m_restWavelengthField->text());
    if (!rest) {
        showStatus(rest.error());
        return;
    }
    showStatus(QString());
    MeasurementPanelSettings settings = m_state.measurementPanelSettings();
    settings.restWavelength = *rest;
    m_state.setMeasurementPanelSettings(settings);
}

void MeasurementsPanel::refreshSettings() {
    const MeasurementPanelSettings& settings = m_state.measurementPanelSettings();
    // Guards the combo's currentIndexChanged handler and the field handlers against the updates
    // made below.
    m_isShowingState = true;
    const auto* mode =
        std::find(std::begin(continuumModesInOrder), std::end(continuumModesInOrder), settings.continuumMode);
    // The mode's position in continuumModesInOrder is its combo index.
    m_continuumMode->setCurrentIndex(static_cast<int>(mode - std::begin(continuumModesInOrder)));
    // A field keeps what the user typed while it says the same as the state.
    const auto showWindow = [](QLineEdit* field, const OptionalInterval& window) {
        const Result<OptionalInterval, QString> typed = parseSidebandWindowText(field->text());
        // Text that parses to the same window is left as typed, keeping the user's own spelling.
        // Unparsable text, or text for a different window, is replaced by the formatted state
        // value.
        if (!typed || *typed != window) {
            field->setText(sidebandWindowText(window));
        }
    };
    showWindow(m_leftWindowField, settings.leftSidebandWindow);
    showWindow(m_rightWindowField, settings.rightSidebandWindow);
    const Result<std::optional<double>, QString> typedRest =
        parseRestWavelengthText(m_restWavelengthField->text());
    // The rest wavelength field follows the same rule: it is rewritten only when its parsed value
    // differs from the state's or does not parse.
    if (!typedRest || *typedRest != settings.restWavelength) {
        m_restWavelengthField->setText(restWavelengthText(settings.restWavelength));
    }
    m_isShowingState = false;
}

void MeasurementsPanel::refreshRows() {
    // Any selection change the model reset causes is not taken as the user's. The state's row is
    // reselected just after.
    m_isShowingState = true;
    m_model->setRows(m_state.measurementRows());
    m_isShowingState = false;
    refreshSelection();
}

void MeasurementsPanel::refreshSelection() {
    m_isShowingState = true;
    const std::optional<int> selected = m_state.selectedMeasurementRowId();
    const std::vector<int> shown = selectedRowIds();
    // A selection of several rows that includes the state's row stays as the user made it.
    if (!selected || std::find(shown.begin(), shown.end(), *selected) == shown.end()) {
        m_table->clearSelection();
        if (selected) {
            // The row is found by id in proxy order, because the sorted view may hold it at any
            // position.
            for (int viewRow = 0; viewRow < m_sortedModel->rowCount(); ++viewRow) {
                const QModelIndex index = m_sortedModel->index(viewRow, 0);
                if (index.data(MeasurementTableModel::rowIdRole).toInt() == *selected) {
                    // Making it the current index as well lets takeTableSelection later prefer
                    // this row.
                    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
                    m_table->scrollTo(index);
                    break;
                }
            }
        }
    }
    m_isShowingState = false;
    // Runs after the guard is reset, so the buttons match the final selection.
    refreshButtons();
}

void MeasurementsPanel::refreshButtons() {
    m_deleteButton->setEnabled(m_table->selectionModel()->hasSelection());
    // Export needs at least one row, not a selection, because exportCsv writes every row.
    m_exportButton->setEnabled(!m_state.measurementRows().empty());
}

void MeasurementsPanel::takeTableSelection() {
    // Buttons are updated even for selections the state drives, before the guard check returns.
    refreshButtons();
    if (m_isShowingState) {
        return;
    }
    const std::vector<int> ids = selectedRowIds();
    std::optional<int> chosen;
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // The current row wins when it is part of the selection. Otherwise the first selected row in
    // view order is chosen, and an empty selection clears the state's selected id.
    if (current.isValid() && m_table->selectionModel()->isRowSelected(current.row(), QModelIndex())) {
        chosen = current.data(MeasurementTableModel::rowIdRole).toInt();
    } else if (!ids.empty()) {
        chosen = ids.front();
    }
    m_state.setSelectedMeasurementRowId(chosen);
}

} // namespace halvane
