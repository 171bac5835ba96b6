/*
 * Builds the series sidebar: a vertical split of a "Series" box (a table over SeriesTableModel
 * with Clear buttons) and a detail pane whose tab bar switches between shift controls with a
 * velocity group and a FITS header list. The sidebar's own set of selected series IDs is the
 * truth: store changes, table clicks and setSelection all update it, and after each change it is
 * pushed back to the table, the shift fields, the buttons and the header, with
 * selectedSeriesIdsChanged emitted only when the set differs. The edits made here go through the
 * undo step recorder, whose closures check that the store still exists. Shift field text is parsed
 * before anything is recorded, and a parse failure shows in the error label instead.
 */
#include "SeriesSidebarView.h"

#include "FitsHeaderLinesModel.h"
#include "ItemViewFocusFrame.h"
#include "PanelStyle.h"
#include "PlotVerticalSplitView.h"
#include "SeriesColorPanel.h"
#include "SeriesTableModel.h"
#include "VelocityPlotGroup.h"
#include "data/SeriesStore.h"
#include "platform/AppearancePalettes.h"
#include "platform/PaletteColors.h"
#include "windows/SeriesSidebarRules.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace halvane {

namespace {

/// The "Series" group, whose ideal height shows 3 to 10 rows.
class SeriesPaneBox : public QGroupBox {
public:
    SeriesPaneBox(const QString& title, SeriesStore* store)
        : QGroupBox(title)
        , m_store(store) {}
    QSize sizeHint() const override {
        // The ideal height comes from the number of series, rounded up to whole points; a store
        // that is gone counts as none.
        const int count = m_store ? int(m_store->series().size()) : 0;
        return {QGroupBox::sizeHint().width(), int(std::ceil(seriesPaneIdealHeight(count)))};
    }

private:
    QPointer<SeriesStore> m_store;
};

/// The FITS header, one row per card: a list view rather than a text document, so that a header of
/// tens of thousands of cards is shown at once (only the visible rows are ever laid out). The lines
/// stay selectable, and copying yields the selected lines as text.
class FitsHeaderListView : public QListView {
public:
    explicit FitsHeaderListView(FitsHeaderLinesModel* lines)
        : m_lines(lines) {
        // Uniform item sizes let the view place rows from one row's height instead of measuring
        // every card; with wrapping and eliding off, each card stays one full line that scrolls
        // sideways.
        setModel(lines);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setUniformItemSizes(true);
        setWordWrap(false);
        setTextElideMode(Qt::ElideNone);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

        auto* copyAction = new QAction(QStringLiteral("Copy"), this);
        copyAction->setShortcut(QKeySequence::Copy);
        // Widget-level shortcuts act only while the list has focus, so Copy and Select All
        // elsewhere in the window are left alone.
        copyAction->setShortcutContext(Qt::WidgetShortcut);
        connect(copyAction, &QAction::triggered, this, &FitsHeaderListView::copySelectedLines);
        auto* selectAllAction = new QAction(QStringLiteral("Select All"), this);
        selectAllAction->setShortcut(QKeySequence::SelectAll);
        selectAllAction->setShortcutContext(Qt::WidgetShortcut);
        connect(selectAllAction, &QAction::triggered, this, &QAbstractItemView::selectAll);
        addAction(copyAction);
        addAction(selectAllAction);
        // Right-clicking shows the two actions added above as the context menu.
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    /// Puts the selected lines, in header order and joined by "\n", on the clipboard.
    void copySelectedLines() {
        // With nothing selected the clipboard keeps its old text.
        if (selectionModel()->hasSelection()) {
            QGuiApplication::clipboard()->setText(m_lines->joinedLines(selectionModel()->selectedIndexes()));
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The item view's own copy takes only the current row; the whole selection is what was asked.
        if (event->matches(QKeySequence::Copy)) {
            copySelectedLines();
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }

private:
    FitsHeaderLinesModel* m_lines;
};

} // namespace

SeriesSidebarView::SeriesSidebarView(SeriesStore* store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(new SeriesTableModel(store, this))
    , m_colorPanelController(new SeriesColorPanelController(this)) {
    setAccessibleName(QStringLiteral("Series sidebar"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    // The panes are built here, inside the constructor, so every member widget exists before the
    // first refresh below.
    m_splitView = new PlotVerticalSplitView(seriesPaneMinHeight, seriesControlsPaneMinHeight,
                                            buildSeriesPane(), buildDetailPane());
    outer->addWidget(m_splitView);
    // The sidebar's width is held between the shared side-panel limits, 280 to 500 points.
    setMinimumWidth(sidePanelMinimumWidthPoints);
    setMaximumWidth(sidePanelMaximumWidthPoints);

    // A model reset clears the table's selection; the sidebar's own selection is the truth and is
    // shown again once the store change has been handled.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_isShowingSelection = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_isShowingSelection = false; });
    // Each store change prunes the selection and refreshes the table, fields, buttons and header.
    connect(store, &SeriesStore::changed, this, &SeriesSidebarView::handleStoreChange);

    // The model gets its colours before the first store change fills the table.
    refreshAppearance();
    // The reactions to appearing.
    handleStoreChange();
}

SeriesSidebarView::~SeriesSidebarView() = default;

QSize SeriesSidebarView::sizeHint() const {
    return {sidePanelIdealWidthPoints, QWidget::sizeHint().height()};
}

DetailPane SeriesSidebarView::detailPane() const {
    // The tab index maps to DetailPane in tab order: Controls first, FITS Header second.
    return DetailPane(m_detailPicker->currentIndex());
}

QWidget* SeriesSidebarView::buildSeriesPane() {
    auto* box = new SeriesPaneBox(QStringLiteral("Series"), m_store);
    box->setAccessibleName(QStringLiteral("Series"));
    box->setMinimumHeight(int(seriesPaneMinHeight));
    m_seriesPane = box;
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    // Adds 10 points below the style's bottom margin, under the Clear buttons.
    column->setContentsMargins(column->contentsMargins() + QMargins(0, 0, 0, 10));

    m_noSeriesLabel = makeSecondaryLabel(QStringLiteral("No series loaded."));
    m_noSeriesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noSeriesLabel->setContentsMargins(0, 6, 0, 6);
    // The label and the table both stretch; refreshButtons shows exactly one of them.
    column->addWidget(m_noSeriesLabel, 1);

    m_table = new QTableView;
    m_table->setAccessibleName(QStringLiteral("Series"));
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    // Tab moves on to the next control; the arrow keys move between rows.
    m_table->setTabKeyNavigation(false);
    showFocusFrameWhileFocused(m_table);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // No horizontal scrolling: the profile column stretches and takes whatever width the fixed
    // columns leave.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(int(seriesRowHeight));
    QHeaderView* header = m_table->horizontalHeader();
    header->setMinimumSectionSize(24);
    header->setFixedHeight(int(seriesHeaderHeight));
    header->setSectionResizeMode(int(SeriesTableColumn::on), QHeaderView::Fixed);
    // The checkbox column is a fixed 30 points.
    header->resizeSection(int(SeriesTableColumn::on), 30);
    header->setSectionResizeMode(int(SeriesTableColumn::profile), QHeaderView::Stretch);
    // Wide enough for the column titles, which the toolkit's header does not shorten.
    const int shiftColumnWidth = header->fontMetrics().horizontalAdvance(QStringLiteral("X Shift")) + 16;
    // Both shift columns share one fixed width: the "X Shift" title's advance plus 16 points of
    // padding.
    for (const SeriesTableColumn column : {SeriesTableColumn::xShift, SeriesTableColumn::yShift}) {
        header->setSectionResizeMode(int(column), QHeaderView::Fixed);
        header->resizeSection(int(column), shiftColumnWidth);
    }
    column->addWidget(m_table, 1);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SeriesSidebarView::takeTableSelection);
    connect(m_table, &QWidget::customContextMenuRequested, this, &SeriesSidebarView::openContextMenuAt);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_clearSelectedButton = makePanelButton(QStringLiteral("Clear Selected"));
    m_clearAllButton = makePanelButton(QStringLiteral("Clear All"));
    buttons->addWidget(m_clearSelectedButton);
    buttons->addWidget(m_clearAllButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_clearSelectedButton, &QPushButton::clicked, this, [this] {
        // The IDs are copied at the click, so the recorded step removes exactly those series even
        // if the selection changes afterwards.
        const QSet<QUuid> ids = m_selectedSeriesIds;
        m_undoStepRecorder.record(QStringLiteral("Remove Series"), [this, ids] {
            if (m_store) {
                m_store->removeSeries(ids);
            }
        });
    });
    // Clear All removes nothing here; the request is passed on as a signal.
    connect(m_clearAllButton, &QPushButton::clicked, this, &SeriesSidebarView::clearAllRequested);
    return box;
}

QWidget* SeriesSidebarView::buildDetailPane() {
    auto* pane = new QWidget;
    pane->setMinimumHeight(int(seriesControlsPaneMinHeight));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_detailPicker = new QTabBar;
    m_detailPicker->setAccessibleName(QStringLiteral("Sidebar details"));
    m_detailPicker->addTab(QStringLiteral("Controls"));
    m_detailPicker->addTab(QStringLiteral("FITS Header"));
    m_detailPicker->setExpanding(false);
    m_detailPicker->setDrawBase(false);
    // Centred, and sized to its tabs because it does not expand.
    column->addWidget(m_detailPicker, 0, Qt::AlignHCenter);

    m_detailStack = new QStackedWidget;
    auto* controlsScroll = new QScrollArea;
    controlsScroll->setAccessibleName(QStringLiteral("Controls"));
    controlsScroll->setWidgetResizable(true);
    controlsScroll->setFrameShape(QFrame::NoFrame);
    controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls inside take the focus; the area itself would be a stop that shows nothing.
    controlsScroll->setFocusPolicy(Qt::NoFocus);
    auto* controls = new QWidget;
    auto* controlsColumn = new QVBoxLayout(controls);
    controlsColumn->setContentsMargins(0, 0, 0, 0);
    controlsColumn->setSpacing(12);
    controlsColumn->addWidget(buildShiftsGroup());
    m_velocityGroup = new VelocityPlotGroup;
    controlsColumn->addWidget(m_velocityGroup);
    controlsColumn->addStretch(1);
    controlsScroll->setWidget(controls);
    m_detailStack->addWidget(controlsScroll);

    auto* headerBox = new QGroupBox(QStringLiteral("FITS Header"));
    headerBox->setAccessibleName(QStringLiteral("FITS Header"));
    auto* headerColumn = new QVBoxLayout(headerBox);
    // The sidebar owns the model; the list view only displays it.
    m_fitsHeaderLines = new FitsHeaderLinesModel(this);
    m_fitsHeaderView = new FitsHeaderListView(m_fitsHeaderLines);
    m_fitsHeaderView->setAccessibleName(QStringLiteral("FITS header text"));
    m_fitsHeaderView->setFrameShape(QFrame::NoFrame);
    showFocusFrameWhileFocused(m_fitsHeaderView);
    // FITS header cards are fixed-width text, so a fixed-pitch font keeps their fields lined up.
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospaced.setPointSize(10);
    m_fitsHeaderView->setFont(monospaced);
    headerColumn->addWidget(m_fitsHeaderView);
    m_detailStack->addWidget(headerBox);
    column->addWidget(m_detailStack, 1);

    // One direction only: the picker drives the stack, whose pages were added in tab order.
    connect(m_detailPicker, &QTabBar::currentChanged, m_detailStack, &QStackedWidget::setCurrentIndex);
    return pane;
}

QWidget* SeriesSidebarView::buildShiftsGroup() {
    auto* box = new QGroupBox(QStringLiteral("Shifts"));
    box->setAccessibleName(QStringLiteral("Shifts"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    const QMargins margins = column->contentsMargins();
    // Six points at the sides, and six more than the style gives at top and bottom.
    column->setContentsMargins(6, margins.top() + 6, 6, margins.bottom() + 6);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    m_xShiftField = new QLineEdit(QStringLiteral("0"));
    m_xShiftField->setAccessibleName(QStringLiteral("X shift (Å)"));
    // 64 points where there is room, narrower in the narrowest sidebar so Apply and Auto still fit.
    m_xShiftField->setMinimumWidth(40);
    m_xShiftField->setMaximumWidth(64);
    m_yShiftField = new QLineEdit(QStringLiteral("0"));
    m_yShiftField->setAccessibleName(QStringLiteral("Y shift"));
    m_yShiftField->setMinimumWidth(40);
    m_yShiftField->setMaximumWidth(64);
    QLabel* xCaption = makeCaptionLabel(QStringLiteral("X shift (Å)"));
    xCaption->setBuddy(m_xShiftField);
    QLabel* yCaption = makeCaptionLabel(QStringLiteral("Y shift"));
    yCaption->setBuddy(m_yShiftField);
    grid->addWidget(xCaption, 0, 0);
    grid->addWidget(yCaption, 0, 1);
    grid->addWidget(m_xShiftField, 1, 0);
    grid->addWidget(m_yShiftField, 1, 1);
    auto* applyRow = new QHBoxLayout;
    applyRow->setSpacing(8);
    m_applyButton = makePanelButton(QStringLiteral("Apply"));
    m_autoButton = makePanelButton(QStringLiteral("Auto"));
    applyRow->addWidget(m_applyButton);
    applyRow->addWidget(m_autoButton);
    // Apply and Auto sit beside the fields in row 1; the stretch in column 3 packs the grid to the
    // left.
    grid->addLayout(applyRow, 1, 2);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);

    auto* resetRow = new QHBoxLayout;
    resetRow->setSpacing(12);
    m_resetSelectedButton = makePanelButton(QStringLiteral("Reset Selected"));
    m_resetAllButton = makePanelButton(QStringLiteral("Reset All"));
    resetRow->addWidget(m_resetSelectedButton);
    resetRow->addWidget(m_resetAllButton);
    resetRow->addStretch(1);
    column->addLayout(resetRow);

    m_shiftErrorLabel = makeErrorLabel();
    column->addWidget(m_shiftErrorLabel);

    connect(m_applyButton, &QPushButton::clicked, this, &SeriesSidebarView::applyShifts);
    // Return in either field does what Apply does.
    connect(m_xShiftField, &QLineEdit::returnPressed, this, &SeriesSidebarView::applyShifts);
    connect(m_yShiftField, &QLineEdit::returnPressed, this, &SeriesSidebarView::applyShifts);
    connect(m_autoButton, &QPushButton::clicked, this, &SeriesSidebarView::autoShifts);
    connect(m_resetSelectedButton, &QPushButton::clicked, this, &SeriesSidebarView::resetSelectedShifts);
    connect(m_resetAllButton, &QPushButton::clicked, this, &SeriesSidebarView::resetAllShifts);
    return box;
}

void SeriesSidebarView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshAppearance();
    }
}

void SeriesSidebarView::refreshAppearance() {
    // The model is told whether the palette is dark and which secondary text colour to use, so a
    // change of appearance recolours the table.
    m_model->setDarkAppearance(isDarkPalette(palette()));
    m_model->setSecondaryTextColor(palette().color(secondaryTextRole));
}

void SeriesSidebarView::handleStoreChange() {
    if (!m_store) {
        return;
    }
    // Kept to decide whether pruning changed the selection and the change must be announced.
    const QSet<QUuid> selectedBefore = m_selectedSeriesIds;
    // The selection is passed through pruneSelection against the store's current series before
    // anything shows it.
    m_selectedSeriesIds = pruneSelection(m_selectedSeriesIds, m_store->series());
    showSelectionInTable();
    syncShiftFieldsFromSelection();
    refreshButtons();
    refreshFitsHeader();
    if (m_selectedSeriesIds != selectedBefore) {
        Q_EMIT selectedSeriesIdsChanged(m_selectedSeriesIds);
    }
    // The series count changes the box's ideal height, so both the box and the split view
    // recompute their geometry.
    m_seriesPane->updateGeometry();
    m_splitView->updateGeometry();
}

void SeriesSidebarView::setSelection(const QSet<QUuid>& ids) {
    // The views are always refreshed, but the signal fires only for a different set.
    const bool isChange = ids != m_selectedSeriesIds;
    m_selectedSeriesIds = ids;
    showSelectionInTable();
    syncShiftFieldsFromSelection();
    refreshButtons();
    refreshFitsHeader();
    if (isChange) {
        Q_EMIT selectedSeriesIdsChanged(m_selectedSeriesIds);
    }
}

void SeriesSidebarView::takeTableSelection() {
    // Selection changes caused by showSelectionInTable or by a model reset are not user choices
    // and are ignored.
    if (m_isShowingSelection) {
        return;
    }
    QSet<QUuid> ids;
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows()) {
        // selectedRows gives one index per fully selected row; its row number is mapped to the
        // series ID.
        ids.insert(m_model->seriesIdAt(row.row()));
    }
    if (ids == m_selectedSeriesIds) {
        return;
    }
    // The table already shows this selection, so it is not pushed back to it.
    m_selectedSeriesIds = ids;
    syncShiftFieldsFromSelection();
    refreshButtons();
    refreshFitsHeader();
    Q_EMIT selectedSeriesIdsChanged(m_selectedSeriesIds);
}

void SeriesSidebarView::showSelectionInTable() {
    // The flag keeps the select() below from feeding back through takeTableSelection.
    m_isShowingSelection = true;
    QItemSelection selection;
    for (const QUuid& id : m_selectedSeriesIds) {
        const int row = m_model->rowOfSeries(id);
        // IDs with no row in the model are skipped.
        if (row >= 0) {
            // Selects the whole row, from the first column to the last, to match SelectRows
            // behaviour.
            selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
        }
    }
    // ClearAndSelect replaces the table's selection; an empty set clears it.
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_isShowingSelection = false;
}

void SeriesSidebarView::syncShiftFieldsFromSelection() {
    // Any earlier parse error is cleared whenever the selection is pushed to the fields.
    setShiftError(QString());
    if (!m_store) {
        return;
    }
    // When syncShiftFields gives no texts, the fields keep what they show.
    if (const std::optional<ShiftFieldTexts> texts =
            syncShiftFields(m_selectedSeriesIds, m_store->series())) {
        m_xShiftField->setText(texts->xShiftText);
        m_yShiftField->setText(texts->yShiftText);
    }
}

void SeriesSidebarView::refreshButtons() {
    const bool hasSeries = m_store && !m_store->series().empty();
    const bool hasSelection = !m_selectedSeriesIds.isEmpty();
    m_noSeriesLabel->setVisible(!hasSeries);
    m_table->setVisible(hasSeries);
    m_clearSelectedButton->setVisible(hasSeries);
    m_clearAllButton->setVisible(hasSeries);
    m_clearSelectedButton->setEnabled(hasSelection);
    m_clearAllButton->setEnabled(hasSeries);
    // Apply, Auto and Reset Selected need a selection; Clear All and Reset All need only series.
    m_applyButton->setEnabled(hasSelection);
    m_autoButton->setEnabled(hasSelection);
    m_resetSelectedButton->setEnabled(hasSelection);
    m_resetAllButton->setEnabled(hasSeries);
    m_velocityGroup->setHasSeries(hasSeries);
}

void SeriesSidebarView::refreshFitsHeader() {
    if (!m_store) {
        return;
    }
    // The model ignores a text it already shows, so the selection and scroll position survive
    // store changes that leave the header alone.
    m_fitsHeaderLines->setText(fitsHeaderText(m_selectedSeriesIds, m_store->series()));
}

void SeriesSidebarView::setShiftError(const QString& message) {
    showMessage(m_shiftErrorLabel, message);
}

void SeriesSidebarView::applyShifts() {
    applyShiftsAs(QStringLiteral("Apply Shifts"));
}

void SeriesSidebarView::applyShiftsAs(const QString& stepName) {
    setShiftError(QString());
    // Nothing is recorded unless both fields parse; otherwise the error text is shown and the
    // method stops.
    const Result<SeriesShifts, QString> shifts =
        parseShiftFields(m_xShiftField->text(), m_yShiftField->text());
    if (!shifts) {
        setShiftError(shifts.error());
        return;
    }
    // The IDs and the parsed shifts are copied into the step at the time of the click.
    const QSet<QUuid> ids = m_selectedSeriesIds;
    m_undoStepRecorder.record(stepName, [this, ids, shifts = *shifts] {
        if (m_store) {
            m_store->setShifts(ids, shifts.xShift, shifts.yShift);
        }
    });
}

void SeriesSidebarView::autoShifts() {
    setShiftError(QString());
    // The parsed field values are passed to staggeredShifts as its third argument; a parse error
    // stops here as it does for Apply.
    const Result<SeriesShifts, QString> step = parseShiftFields(m_xShiftField->text(), m_yShiftField->text());
    if (!step) {
        setShiftError(step.error());
        return;
    }
    if (!m_store) {
        return;
    }
    // When staggeredShifts gives no result, no step is recorded.
    if (const auto shifts = staggeredShifts(m_selectedSeriesIds, m_store->series(), *step)) {
        m_undoStepRecorder.record(QStringLiteral("Auto Shifts"), [this, shifts = *shifts] {
            if (m_store) {
                m_store->restoreShifts(shifts);
            }
        });
    }
}

void SeriesSidebarView::resetSelectedShifts() {
    // Writes 0 into both fields and reuses the Apply path under its own step name, so the fields
    // show 0 afterwards.
    m_xShiftField->setText(QStringLiteral("0"));
    m_yShiftField->setText(QStringLiteral("0"));
    applyShiftsAs(QStringLiteral("Reset Shifts"));
}

void SeriesSidebarView::resetAllShifts() {
    m_undoStepRecorder.record(QStringLiteral("Reset All Shifts"), [this] {
        if (m_store) {
            m_store->resetShifts();
        }
    });
    // The fields are synced again after the step has been recorded.
    syncShiftFieldsFromSelection();
}

// The model gets the same recorder, so edits made in the table join the same undo history.
void SeriesSidebarView::setUndoStepRecorder(const UndoStepRecorder& recorder) {
    m_undoStepRecorder = recorder;
    m_model->setUndoStepRecorder(recorder);
}

void SeriesSidebarView::openContextMenuAt(const QPoint& viewportPosition) {
    const QModelIndex index = m_table->indexAt(viewportPosition);
    QSet<QUuid> ids;
    if (index.isValid()) {
        const QUuid clicked = m_model->seriesIdAt(index.row());
        // A row inside the selection acts on the whole selection, a row outside it on that row
        // alone, and empty space on nothing, which disables the action.
        ids = m_selectedSeriesIds.contains(clicked) ? m_selectedSeriesIds : QSet<QUuid>{clicked};
    }
    // An earlier menu still open is closed first.
    if (m_contextMenu) {
        m_contextMenu->close();
    }
    auto* menu = new QMenu(this);
    // Each menu deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* changeColorAction = menu->addAction(QStringLiteral("Change Colour…"));
    changeColorAction->setEnabled(!ids.isEmpty());
    connect(changeColorAction, &QAction::triggered, this, [this, ids] { changeColor(ids); });
    m_contextMenu = menu;
    // The table reports positions in viewport coordinates, so the popup position is mapped from
    // the viewport.
    menu->popup(m_table->viewport()->mapToGlobal(viewportPosition));
}

void SeriesSidebarView::changeColor(const QSet<QUuid>& ids) {
    if (ids.isEmpty() || !m_store) {
        return;
    }
    // The series being recoloured become the selection.
    setSelection(ids);
    // The highlight colour is used unless one of the IDs is found in the store.
    QColor initialColor = palette().color(QPalette::Highlight);
    for (const SeriesEntry& entry : m_store->series()) {
        if (ids.contains(entry.id)) {
            // The first matching series in store order gives the colour, resolved for the current
            // appearance.
            initialColor = resolveSeriesColor(entry.color, isDarkPalette(palette()));
            break;
        }
    }
    // The panel applies every colour the user passes over; one opening of it is one step.
    m_undoStepRecorder.endContinuousEdit();
    m_colorPanelController->onColorChange = [this, ids](const QColor& colour) {
        m_undoStepRecorder.recordContinuous(
            QStringLiteral("Change Colour"), QStringLiteral("series colour"), [this, ids, colour] {
                if (m_store) {
                    // Masking keeps the red, green and blue bytes of the QRgb value and drops its
                    // alpha byte.
                    m_store->setColor(ids, SeriesColor::rgb(colour.rgb() & 0xFFFFFFU));
                }
            });
    };
    // The callback is set before the panel is shown; presentPanel sets the initial colour before
    // connecting, so showing it records no step.
    m_colorPanelController->presentPanel(initialColor);
}

} // namespace halvane
