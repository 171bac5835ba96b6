/*
 * Builds the chart settings side panel over a ChartSettingsStore. An annotations pane holds the
 * spectral line table (a SpectralLineTableModel), and a scrolling controls pane holds custom
 * lists, custom lines, the chart title and the Y axis label; a PlotVerticalSplitView stacks the
 * two. Store signals drive the refresh methods, which redraw widgets from the store, and user
 * actions go back to the store, several of them as steps of the UndoStepRecorder given to
 * setUndoStepRecorder. The selected list and line are kept as ids and checked again against the
 * store after changes. Destructive actions wait for a confirmation box, and only one box is open
 * at a time.
 */
#include "ChartSettingsView.h"

#include "ItemViewFocusFrame.h"
#include "PanelStyle.h"
#include "PlotVerticalSplitView.h"
#include "SpectralLineTableModel.h"
#include "annotations/ChartSettingsRules.h"
#include "annotations/ChartSettingsStore.h"
#include "platform/AppearancePalettes.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace halvane {

namespace {

// Made without a parent; adding it to a layout or the split view reparents it. Its accessible name
// is the same as its title.
QGroupBox* makeGroupBox(const QString& title) {
    auto* box = new QGroupBox(title);
    box->setAccessibleName(title);
    return box;
}

QLineEdit* makeField(const QString& placeholder, const QString& accessibleName) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    field->setClearButtonEnabled(false);
    return field;
}

} // namespace

// The line model must exist before buildAnnotationsPane, which sets it on the table.
ChartSettingsView::ChartSettingsView(ChartSettingsStore* store, QWidget* parent)
    : QWidget(parent)
    , m_store(store) {
    setAccessibleName(QStringLiteral("Chart Settings"));
    m_lineModel = new SpectralLineTableModel(store, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    m_splitView = new PlotVerticalSplitView(annotationsPaneMinHeight, controlsPaneMinHeight,
                                            buildAnnotationsPane(), buildControlsPane());
    outer->addWidget(m_splitView);
    // The height is fixed at 420 points; the width comes from the side panel constants.
    setMinimumSize(sidePanelMinimumWidthPoints, 420);
    setMaximumWidth(sidePanelMaximumWidthPoints);

    connect(store, &ChartSettingsStore::spectralLinesChanged, this, &ChartSettingsView::refreshLines);
    connect(store, &ChartSettingsStore::loadErrorMessageChanged, this, &ChartSettingsView::refreshLoadError);
    connect(store, &ChartSettingsStore::annotationListsChanged, this,
            &ChartSettingsView::refreshAnnotationLists);
    connect(store, &ChartSettingsStore::customChartTitleChanged, this, &ChartSettingsView::refreshChartTitle);
    connect(store, &ChartSettingsStore::yAxisLabelOptionChanged, this, &ChartSettingsView::refreshYAxisLabel);

    // Every refresh runs once after the connections, so the widgets start from the store's current
    // state and not from their empty defaults.
    refreshSecondaryColor();
    refreshLines();
    refreshLoadError();
    refreshAnnotationLists();
    refreshChartTitle();
    refreshYAxisLabel();
}

ChartSettingsView::~ChartSettingsView() = default;

QSize ChartSettingsView::sizeHint() const {
    // Only the width is set to the ideal side panel width; the height stays whatever the layouts
    // ask for.
    return {sidePanelIdealWidthPoints, QWidget::sizeHint().height()};
}

QWidget* ChartSettingsView::buildAnnotationsPane() {
    QGroupBox* box = makeGroupBox(QStringLiteral("Annotations"));
    box->setMinimumHeight(int(annotationsPaneMinHeight));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(10);

    m_loadErrorLabel = makeErrorLabel();
    m_loadErrorLabel->setContentsMargins(0, 6, 0, 6);
    column->addWidget(m_loadErrorLabel);

    m_noLinesLabel = makeSecondaryLabel(chartsettingstexts::noSpectralLines());
    m_noLinesLabel->setContentsMargins(0, 6, 0, 6);
    m_noLinesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This label and the table share the stretch, and refreshLines shows only one of them at a
    // time, so whichever is visible fills the pane.
    column->addWidget(m_noLinesLabel, 1);

    m_lineTable = new QTableView;
    m_lineTable->setAccessibleName(QStringLiteral("Spectral lines"));
    m_lineTable->setModel(m_lineModel);
    m_lineTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lineTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lineTable->setWordWrap(false);
    // Tab moves on to the next control; the arrow keys move between rows.
    m_lineTable->setTabKeyNavigation(false);
    showFocusFrameWhileFocused(m_lineTable);
    m_lineTable->setTextElideMode(Qt::ElideRight);
    m_lineTable->verticalHeader()->hide();
    m_lineTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font's height plus 8 pixels and cannot be dragged to another height.
    m_lineTable->verticalHeader()->setDefaultSectionSize(m_lineTable->fontMetrics().height() + 8);
    m_lineTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = m_lineTable->horizontalHeader();
    header->setMinimumSectionSize(24);
    // The checkbox column keeps a fixed 30 pixels.
    header->setSectionResizeMode(int(LineTableColumn::on), QHeaderView::Fixed);
    header->resizeSection(int(LineTableColumn::on), 30);
    // The label column takes the width the column leaves, so long labels stay readable in a wide
    // inspector; the value keeps its own width.
    header->setSectionResizeMode(int(LineTableColumn::line), QHeaderView::Stretch);
    // The value column starts at 78 pixels and can still be resized, since only the label column
    // stretches.
    header->resizeSection(int(LineTableColumn::value), 78);
    header->setStretchLastSection(false);
    // The indicator is set before sorting is enabled, because enabling sorting sorts at once by
    // the current indicator: the table opens in ascending order of value.
    header->setSortIndicator(int(LineTableColumn::value), Qt::AscendingOrder);
    m_lineTable->setSortingEnabled(true);
    column->addWidget(m_lineTable, 1);
    // The selection model only exists once setModel has run, so this connection has to come after
    // it.
    connect(m_lineTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChartSettingsView::takeTableSelection);
    // A model reset drops the view's selection, so the line kept by id is selected again
    // afterwards.
    connect(m_lineModel, &QAbstractItemModel::modelReset, this, &ChartSettingsView::selectLineInTable);

    m_clearAllButton = makePanelButton(QStringLiteral("Clear All Annotations"));
    column->addWidget(m_clearAllButton, 0, Qt::AlignLeft);
    // Disabling every line is recorded as one undo step named after the button.
    connect(m_clearAllButton, &QPushButton::clicked, this, [this] {
        m_undoStepRecorder.record(QStringLiteral("Clear All Annotations"), [this] {
            if (m_store) {
                m_store->disableAllLines();
            }
        });
    });
    return box;
}

QWidget* ChartSettingsView::buildControlsPane() {
    auto* scroll = new QScrollArea;
    scroll->setAccessibleName(QStringLiteral("Annotation controls"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls inside take the focus; the area itself would be a stop that shows nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setMinimumHeight(int(controlsPaneMinHeight));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);
    column->addWidget(buildCustomListsBox());
    column->addWidget(buildCustomLinesBox());
    column->addWidget(buildTitleAndAxisBox());
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget* ChartSettingsView::buildCustomListsBox() {
    QGroupBox* box = makeGroupBox(QStringLiteral("Custom Lists"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addWidget(makeSecondaryLabel(QStringLiteral("Custom Lists")));

    auto* saveRow = new QHBoxLayout;
    saveRow->setSpacing(8);
    m_listNameField = makeField(QStringLiteral("List name"), QStringLiteral("List name"));
    m_saveCurrentButton = makePanelButton(QStringLiteral("Save Current"));
    saveRow->addWidget(m_listNameField, 1);
    saveRow->addWidget(m_saveCurrentButton);
    column->addLayout(saveRow);

    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(8);
    m_savedListsMenu = new QComboBox;
    m_savedListsMenu->setAccessibleName(QStringLiteral("Saved lists"));
    // The menu's width follows a minimum of three characters rather than the longest list name, so
    // long names do not widen the panel; it expands to fill the row instead.
    m_savedListsMenu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_savedListsMenu->setMinimumContentsLength(3);
    m_savedListsMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_applyListButton = makePanelButton(QStringLiteral("Apply"));
    m_appendListButton = makePanelButton(QStringLiteral("Append"));
    m_deleteListButton = makePanelButton(QStringLiteral("Delete"));
    m_deleteListButton->setAccessibleDescription(QStringLiteral("Delete the selected custom list"));
    // The menu takes a row of its own and its buttons the row below: in the narrowest column the
    // four do not fit side by side.
    column->addWidget(m_savedListsMenu);
    listRow->addWidget(m_applyListButton);
    listRow->addWidget(m_appendListButton);
    listRow->addWidget(m_deleteListButton);
    listRow->addStretch(1);
    column->addLayout(listRow);

    m_listErrorLabel = makeErrorLabel();
    column->addWidget(m_listErrorLabel);
    // Adds 6 pixels above and below the group's existing margins; the other two boxes do the same.
    box->setContentsMargins(box->contentsMargins() + QMargins(0, 6, 0, 6));

    connect(m_saveCurrentButton, &QPushButton::clicked, this, &ChartSettingsView::saveCurrent);
    connect(m_listNameField, &QLineEdit::returnPressed, this, &ChartSettingsView::saveCurrent);
    // The placeholder at index 0 carries no data, so choosing it clears the selected list and
    // disables Apply, Append and Delete.
    connect(m_savedListsMenu, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = m_savedListsMenu->itemData(index);
        m_selectedAnnotationListId =
            id.isValid() ? std::optional<QUuid>(QUuid::fromString(id.toString())) : std::nullopt;
        refreshListButtons();
    });
    // Apply and Append share one path; the flag tells the store whether the lines already shown
    // stay.
    connect(m_applyListButton, &QPushButton::clicked, this, [this] { applySelectedList(false); });
    connect(m_appendListButton, &QPushButton::clicked, this, [this] { applySelectedList(true); });
    connect(m_deleteListButton, &QPushButton::clicked, this, &ChartSettingsView::confirmDeleteList);
    return box;
}

QWidget* ChartSettingsView::buildCustomLinesBox() {
    QGroupBox* box = makeGroupBox(QStringLiteral("Custom Lines"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addWidget(makeSecondaryLabel(QStringLiteral("Add Custom Line")));

    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    m_customLineLabelField = makeField(QStringLiteral("Label"), QStringLiteral("Label"));
    m_customLineValueField = makeField(QStringLiteral("Value"), QStringLiteral("Value"));
    // The value field is kept at 90 pixels, and the label field takes the rest of the row.
    m_customLineValueField->setFixedWidth(90);
    m_addLineButton = makePanelButton(QStringLiteral("Add"));
    addRow->addWidget(m_customLineLabelField, 1);
    addRow->addWidget(m_customLineValueField);
    addRow->addWidget(m_addLineButton);
    column->addLayout(addRow);

    m_addLineErrorLabel = makeErrorLabel();
    column->addWidget(m_addLineErrorLabel);

    auto* lineButtons = new QHBoxLayout;
    m_deleteLineButton = makePanelButton(QStringLiteral("Delete"));
    m_deleteLineButton->setAccessibleDescription(QStringLiteral("Remove the selected line"));
    m_restoreDefaultsButton = makePanelButton(QStringLiteral("Restore Defaults"));
    lineButtons->addWidget(m_deleteLineButton);
    lineButtons->addWidget(m_restoreDefaultsButton);
    lineButtons->addStretch(1);
    column->addLayout(lineButtons);
    box->setContentsMargins(box->contentsMargins() + QMargins(0, 6, 0, 6));

    connect(m_addLineButton, &QPushButton::clicked, this, &ChartSettingsView::addCustomLine);
    // Return in either field adds the line, the same as the Add button.
    connect(m_customLineValueField, &QLineEdit::returnPressed, this, &ChartSettingsView::addCustomLine);
    connect(m_customLineLabelField, &QLineEdit::returnPressed, this, &ChartSettingsView::addCustomLine);
    connect(m_deleteLineButton, &QPushButton::clicked, this, &ChartSettingsView::confirmRemoveLine);
    connect(m_restoreDefaultsButton, &QPushButton::clicked, this, &ChartSettingsView::confirmRestoreDefaults);
    // Delete stays disabled until a row is selected; takeTableSelection and selectLineInTable
    // enable it.
    m_deleteLineButton->setEnabled(false);
    return box;
}

QWidget* ChartSettingsView::buildTitleAndAxisBox() {
    QGroupBox* box = makeGroupBox(QStringLiteral("Title and Axis"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(6);

    QLabel* titleCaption = makeSecondaryLabel(QStringLiteral("Chart title"));
    m_chartTitleField = makeField(QStringLiteral("Use automatic title"), QStringLiteral("Chart title"));
    titleCaption->setBuddy(m_chartTitleField);
    column->addWidget(titleCaption);
    column->addWidget(m_chartTitleField);
    column->addSpacing(4);

    QLabel* axisCaption = makeSecondaryLabel(QStringLiteral("Y Axis label"));
    m_yAxisLabelMenu = new QComboBox;
    m_yAxisLabelMenu->setAccessibleName(QStringLiteral("Y Axis label"));
    for (const YAxisLabelOption option : allYAxisLabelOptions()) {
        // The option is stored as an int in the item data, so refreshYAxisLabel finds an item by
        // data, not by text.
        m_yAxisLabelMenu->addItem(yAxisLabelRawText(option), int(option));
    }
    axisCaption->setBuddy(m_yAxisLabelMenu);
    column->addWidget(axisCaption);
    column->addWidget(m_yAxisLabelMenu, 0, Qt::AlignLeft);
    box->setContentsMargins(box->contentsMargins() + QMargins(0, 6, 0, 6));

    // Every keystroke is the title; an empty field means the automatic title.
    // Typing in the field is one step until the field is left.
    connect(m_chartTitleField, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes only from user typing, not from setText, so refreshChartTitle echoing
        // the store records no step. The shared "chart title" key lets the recorder treat repeated
        // keystrokes as one continuing edit.
        m_undoStepRecorder.recordContinuous(QStringLiteral("Change Chart Title"),
                                            QStringLiteral("chart title"), [this, text] {
                                                if (m_store) {
                                                    m_store->setCustomChartTitle(text);
                                                }
                                            });
    });
    // activated comes only from a user's choice, so refreshYAxisLabel's setCurrentIndex records no
    // step.
    connect(m_yAxisLabelMenu, &QComboBox::activated, this, [this](int index) {
        const auto option = YAxisLabelOption(m_yAxisLabelMenu->itemData(index).toInt());
        m_undoStepRecorder.record(QStringLiteral("Change Y Axis Label"), [this, option] {
            if (m_store) {
                m_store->setYAxisLabelOption(option);
            }
        });
    });
    return box;
}

void ChartSettingsView::setUndoStepRecorder(const UndoStepRecorder& recorder) {
    // The view and its line model share the same recorder, so table edits and panel actions go
    // into one undo history.
    m_undoStepRecorder = recorder;
    m_lineModel->setUndoStepRecorder(recorder);
    // Leaving the title field ends its edit. The field can lose focus while this view is being
    // destroyed, so the connection holds its own copy of the recorder.
    disconnect(m_titleEditEnd);
    // The field is the context object, so the connection goes away with the field.
    m_titleEditEnd = connect(m_chartTitleField, &QLineEdit::editingFinished, m_chartTitleField,
                             [recorder] { recorder.endContinuousEdit(); });
}

void ChartSettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The secondary text colour comes from the palette, so the model is told again whenever
        // the palette changes.
        refreshSecondaryColor();
    }
}

void ChartSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The lists are read again each time the panel is shown, as well as on annotationListsChanged.
    refreshAnnotationLists();
}

void ChartSettingsView::refreshSecondaryColor() {
    m_lineModel->setSecondaryTextColor(palette().color(secondaryTextRole));
}

void ChartSettingsView::refreshLines() {
    // Without a store the panel shows the no-lines text.
    const bool hasLines = m_store && !m_store->spectralLines().empty();
    m_noLinesLabel->setVisible(!hasLines);
    m_lineTable->setVisible(hasLines);
    m_clearAllButton->setVisible(hasLines);
}

void ChartSettingsView::refreshLoadError() {
    // An absent message becomes the empty string.
    showMessage(m_loadErrorLabel, m_store ? m_store->loadErrorMessage().value_or(QString()) : QString());
}

void ChartSettingsView::refreshAnnotationLists() {
    if (!m_store) {
        return;
    }
    const std::vector<AnnotationListEntry>& lists = m_store->annotationLists();
    // The kept id is checked against the current lists before the menu is rebuilt.
    m_selectedAnnotationListId = validateSelectedAnnotationList(m_selectedAnnotationListId, lists);
    // Clearing and refilling the menu would emit currentIndexChanged and overwrite the checked id
    // through the handler above. With signals blocked, the id stays and the buttons are refreshed
    // directly below.
    const QSignalBlocker blocker(m_savedListsMenu);
    m_savedListsMenu->clear();
    m_savedListsMenu->addItem(chartsettingstexts::selectList());
    // The placeholder sits at index 0, so with lists A and B and B selected, the index becomes 2;
    // no selection leaves the placeholder.
    int selectedIndex = 0;
    for (const AnnotationListEntry& list : lists) {
        m_savedListsMenu->addItem(list.name, list.id.toString());
        if (m_selectedAnnotationListId && list.id == *m_selectedAnnotationListId) {
            selectedIndex = m_savedListsMenu->count() - 1;
        }
    }
    m_savedListsMenu->setCurrentIndex(selectedIndex);
    refreshListButtons();
}

void ChartSettingsView::refreshChartTitle() {
    // setText is skipped when the text already matches, so the store's echo of the user's own
    // typing does not reset the field's cursor.
    if (m_store && m_chartTitleField->text() != m_store->customChartTitle()) {
        m_chartTitleField->setText(m_store->customChartTitle());
    }
}

void ChartSettingsView::refreshYAxisLabel() {
    if (m_store) {
        // An option with no item gives findData's -1, which leaves the menu with no current item.
        m_yAxisLabelMenu->setCurrentIndex(m_yAxisLabelMenu->findData(int(m_store->yAxisLabelOption())));
    }
}

void ChartSettingsView::refreshListButtons() {
    const bool hasList = m_selectedAnnotationListId.has_value();
    m_applyListButton->setEnabled(hasList);
    m_appendListButton->setEnabled(hasList);
    m_deleteListButton->setEnabled(hasList);
}

void ChartSettingsView::selectLineInTable() {
    // Without the blocker, clearSelection would call takeTableSelection and reset m_selectedLineId
    // before its row is looked up.
    const QSignalBlocker blocker(m_lineTable->selectionModel());
    m_lineTable->clearSelection();
    const int row = m_selectedLineId ? m_lineModel->rowOfLine(*m_selectedLineId) : -1;
    // A line that is no longer in the model has no row, so the kept id is dropped.
    if (row < 0) {
        // The selected line has gone (deleted here, restored defaults, or another window).
        m_selectedLineId.reset();
    } else {
        m_lineTable->selectRow(row);
    }
    m_deleteLineButton->setEnabled(m_selectedLineId.has_value());
    // The blocked selection model sent no change signal, so the view is repainted by hand to show
    // the new selection.
    m_lineTable->viewport()->update();
}

void ChartSettingsView::takeTableSelection() {
    const QModelIndexList rows = m_lineTable->selectionModel()->selectedRows();
    // The table allows one row at most, so the first selected row is the selection; an empty
    // selection or a null id means no line.
    const QUuid id = rows.isEmpty() ? QUuid() : m_lineModel->lineIdAt(rows.front().row());
    m_selectedLineId = id.isNull() ? std::nullopt : std::optional<QUuid>(id);
    m_deleteLineButton->setEnabled(m_selectedLineId.has_value());
}

void ChartSettingsView::setListError(const std::optional<QString>& message) {
    showMessage(m_listErrorLabel, message.value_or(QString()));
}

void ChartSettingsView::setAddLineError(const std::optional<QString>& message) {
    showMessage(m_addLineErrorLabel, message.value_or(QString()));
}

void ChartSettingsView::saveCurrent() {
    if (!m_store) {
        return;
    }
    // decideSaveCurrent returns one of three cases: refused with a message, a name that needs
    // confirmation to replace, or a new list.
    const SaveCurrentDecision decision =
        decideSaveCurrent(m_listNameField->text(), m_store->annotationLists());
    if (const auto* refused = std::get_if<SaveCurrentRefused>(&decision)) {
        setListError(refused->message);
    } else if (const auto* replace = std::get_if<SaveCurrentNeedsReplaceConfirmation>(&decision)) {
        // The name is kept in a member for the confirmation callbacks, and both callbacks clear
        // it.
        m_pendingReplaceCustomListName = replace->trimmedName;
        presentConfirmation(
            replaceConfirmationTitle(m_pendingReplaceCustomListName), QStringLiteral("Replace"),
            [this] {
                if (m_pendingReplaceCustomListName) {
                    performSaveCurrent(*m_pendingReplaceCustomListName);
                }
                m_pendingReplaceCustomListName.reset();
            },
            [this] { m_pendingReplaceCustomListName.reset(); });
    } else {
        performSaveCurrent(std::get<SaveCurrentAsNewList>(decision).trimmedName);
    }
}

void ChartSettingsView::performSaveCurrent(const QString& trimmedName) {
    if (!m_store) {
        return;
    }
    const std::optional<QUuid> listId = m_store->saveCurrentAsList(trimmedName);
    // The menu then selects the list just saved, or the placeholder if the store returned no id.
    m_selectedAnnotationListId = listId;
    refreshAnnotationLists();
    // The name field is cleared and the error removed only after a save.
    m_listNameField->clear();
    setListError(std::nullopt);
}

void ChartSettingsView::applySelectedList(bool keepOtherLines) {
    if (!m_store || !m_selectedAnnotationListId) {
        return;
    }
    // The id is copied now, so the recorded step acts on the list chosen at the click even if the
    // selection changes later.
    const QUuid listId = *m_selectedAnnotationListId;
    m_undoStepRecorder.record(keepOtherLines ? QStringLiteral("Append List") : QStringLiteral("Apply List"),
                              [this, listId, keepOtherLines] {
                                  if (!m_store) {
                                      return;
                                  }
                                  if (keepOtherLines) {
                                      m_store->appendAnnotationList(listId);
                                  } else {
                                      m_store->applyAnnotationList(listId);
                                  }
                              });
    setListError(std::nullopt);
}

void ChartSettingsView::confirmDeleteList() {
    presentConfirmation(chartsettingstexts::deleteListTitle(), QStringLiteral("Delete"), [this] {
        // The selection is read when the user confirms, not when the box was opened.
        if (!m_store || !m_selectedAnnotationListId) {
            return;
        }
        const QUuid listId = *m_selectedAnnotationListId;
        // The selection is cleared before the list goes, so the rebuilt menu falls back to the
        // placeholder.
        m_selectedAnnotationListId.reset();
        m_store->deleteAnnotationList(listId);
        refreshAnnotationLists();
        setListError(std::nullopt);
    });
}

void ChartSettingsView::addCustomLine() {
    if (!m_store) {
        return;
    }
    // checkCustomLineInput returns either the parsed label and wavelength or an error message to
    // show.
    const std::variant<CustomLineInput, QString> checked =
        checkCustomLineInput(m_customLineLabelField->text(), m_customLineValueField->text());
    if (const auto* message = std::get_if<QString>(&checked)) {
        setAddLineError(*message);
        // On an error the typed text stays in the fields for correction.
        return;
    }
    const CustomLineInput& input = std::get<CustomLineInput>(checked);
    m_store->addCustomLine(input.label, input.wavelength, true);
    m_customLineLabelField->clear();
    m_customLineValueField->clear();
    setAddLineError(std::nullopt);
}

void ChartSettingsView::confirmRemoveLine() {
    presentConfirmation(chartsettingstexts::removeLineTitle(), QStringLiteral("Delete"), [this] {
        if (!m_store || !m_selectedLineId) {
            return;
        }
        const QUuid lineId = *m_selectedLineId;
        // The id is dropped first, so any selection restored by id while the line is removed finds
        // nothing. The call below then updates the table and the Delete button.
        m_selectedLineId.reset();
        m_store->removeLine(lineId);
        selectLineInTable();
    });
}

void ChartSettingsView::confirmRestoreDefaults() {
    presentConfirmation(chartsettingstexts::restoreDefaultsTitle(), QStringLiteral("Restore Defaults"),
                        [this] {
                            if (!m_store) {
                                return;
                            }
                            m_store->restoreDefaults();
                            // Restoring defaults can remove the selected line, so the selection is
                            // dropped and the Delete button disabled.
                            m_selectedLineId.reset();
                            selectLineInTable();
                        });
}

void ChartSettingsView::presentConfirmation(const QString& title, const QString& destructiveTitle,
                                            std::function<void()> onConfirm, std::function<void()> onCancel) {
    // Only one box at a time: a request made while one is open is ignored, and neither of its
    // callbacks runs.
    if (m_openConfirmation) {
        return;
    }
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    // Plain text, so a list name inside the title is never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    QPushButton* destructive = box->addButton(destructiveTitle, QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Return and Escape never confirm.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The confirm callback runs only when the destructive button was the one clicked; closing the
    // box any other way runs the cancel callback, if one was given.
    connect(box, &QDialog::finished, this,
            [this, box, destructive, onConfirm = std::move(onConfirm), onCancel = std::move(onCancel)] {
                // The box is deleted later; the next confirmation may open at once.
                m_openConfirmation = nullptr;
                if (box->clickedButton() == destructive) {
                    onConfirm();
                } else if (onCancel) {
                    onCancel();
                }
            });
    m_openConfirmation = box;
    // open() shows the box as window-modal and returns at once; the result arrives later through
    // finished.
    box->open();
}

} // namespace halvane
