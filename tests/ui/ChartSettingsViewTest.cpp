/*
 * Drives the chart settings panel through real clicks and key presses over a store built by the
 * annotation store fixture, then checks both the widgets and the store. Each test gets a new store
 * and a newly shown view, so no state carries over between tests. Helpers find widgets by
 * accessible name or button text at the time of each call. Because the view keeps a raw pointer to
 * the store, it must be created after the store and destroyed before it.
 */
#include "ui/ChartSettingsView.h"

#include "annotations/StoreFixture.h"
#include "ui/PlotVerticalSplitView.h"

#include "PanelTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

namespace halvane {
namespace {

using namespace paneltest;

// The expectations below rely on a fresh store holding five spectral lines with none switched on
// and no saved lists, as the first test and the later size checks show.
class ChartSettingsViewTest : public annotationtest::StoreFixture {
protected:
    // The base fixture runs first, then the store, then the view, because the view is built on the
    // store's pointer.
    void SetUp() override {
        StoreFixture::SetUp();
        m_store = makeStore();
        showView();
    }
    // The view is destroyed before the store it points to, and both before the base fixture's
    // teardown.
    void TearDown() override {
        m_view.reset();
        m_store.reset();
        StoreFixture::TearDown();
    }

    // A fatal failure in this helper only ends the helper, so callers that need the view check
    // HasFatalFailure or simply fail on later lookups.
    void showView() {
        m_view = std::make_unique<ChartSettingsView>(m_store.get());
        m_view->resize(320, 900);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // The lookup runs against the current m_view on every call, so it finds the new table after a
    // test rebuilds the view.
    QTableView* table() const {
        return findNamed<QTableView>(m_view.get(), QStringLiteral("Spectral lines"));
    }
    QPushButton* button(const QString& title) const { return findNamed<QPushButton>(m_view.get(), title); }
    /// The two "Delete" buttons: the list's (in "Custom Lists") and the line's.
    QPushButton* deleteButton(const char* groupTitle) const {
        // Any widget whose accessible name equals the group title counts, and the first button
        // labelled "Delete" inside it wins; nullptr means no such group or button.
        for (auto* box : m_view->findChildren<QWidget*>()) {
            if (box->accessibleName() == QLatin1String(groupTitle)) {
                for (auto* candidate : box->findChildren<QPushButton*>()) {
                    if (candidate->text() == QLatin1String("Delete")) {
                        return candidate;
                    }
                }
            }
        }
        return nullptr;
    }
    QLineEdit* field(const QString& name) const { return findNamed<QLineEdit>(m_view.get(), name); }
    QComboBox* menu(const QString& name) const { return findNamed<QComboBox>(m_view.get(), name); }

    // Selecting everything and pressing Backspace empties the field first, so the typed text
    // replaces the old content instead of being inserted. Going through key events makes the view
    // react as it does to a user.
    void type(QLineEdit* target, const QString& text) {
        target->setFocus();
        target->selectAll();
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, text);
    }

    // Reads the display text of every row in the model's current order, so after a header click
    // the list reflects the sort rather than the store's order.
    QStringList tableColumn(int column) const {
        QStringList texts;
        QAbstractItemModel* model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts.append(model->index(row, column).data().toString());
        }
        return texts;
    }

    // Clicks the middle of column 1 (the line name), not column 0, the On check box, so the row is
    // selected without being switched.
    void clickRow(int row) {
        QTableView* view = table();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }

    // Clicks the centre of a header section: for example, a section starting at x 40 with width 60
    // is clicked at x 70, at half the header's height.
    void clickHeader(int column) {
        QHeaderView* header = table()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    // Home goes to the first item, then Down moves one item at a time. The loop is capped at the
    // item count so that a missing name stops it, and the assertion then reports that name.
    void chooseList(const QString& name) {
        QComboBox* lists = menu(QStringLiteral("Saved lists"));
        lists->setFocus();
        // Down/Up step through the items as a keyboard user would.
        QTest::keyClick(lists, Qt::Key_Home);
        for (int i = 0; i < lists->count() && lists->currentText() != name; ++i) {
            QTest::keyClick(lists, Qt::Key_Down);
        }
        ASSERT_EQ(lists->currentText(), name);
    }

    // Returns the first visible label whose text matches exactly; nullptr covers both a missing
    // label and a hidden one, which the tests use to check that a message was cleared.
    QLabel* labelShowing(const QString& text) const {
        for (QLabel* label : m_view->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisible()) {
                return label;
            }
        }
        return nullptr;
    }

    // Owned here and passed to the view as a raw pointer; replaced only after the view is reset.
    std::unique_ptr<ChartSettingsStore> m_store;
    std::unique_ptr<ChartSettingsView> m_view;
};

// The value column shows a line with several wavelengths as a count ("2 lines"). Rows are expected
// in wavelength order, with that entry placed between 5006.843 and 6562.801.
TEST_F(ChartSettingsViewTest, TableShowsOneRowPerLineWithColumnHeadersSortedByWavelength) {
    QAbstractItemModel* model = table()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("On"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Line"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_EQ(tableColumn(1),
              (QStringList{QStringLiteral("H-beta"), QStringLiteral("He I"), QStringLiteral("[O III]"),
                           QStringLiteral("Na I D"), QStringLiteral("H-alpha")}));
    EXPECT_EQ(tableColumn(2),
              (QStringList{QStringLiteral("4861.363"), QStringLiteral("5000.000"), QStringLiteral("5006.843"),
                           QStringLiteral("2 lines"), QStringLiteral("6562.801")}));
}

// The snapshot is taken before any line is switched on, so the order check later needs the "[on]"
// marks removed.
TEST_F(ChartSettingsViewTest, CheckBoxSwitchesTheLineAndSortingByOnLeavesTheStoreOrderAlone) {
    const QStringList storeOrderBefore = annotationtest::describeLines(m_store->spectralLines());
    QTableView* view = table();
    view->setFocus();
    clickRow(4); // H-alpha
    // Two Left presses move the current cell from column 1 to column 0, and Space then toggles
    // that row's check box.
    QTest::keyClick(view->viewport(), Qt::Key_Left);
    QTest::keyClick(view->viewport(), Qt::Key_Left);
    ASSERT_EQ(view->currentIndex().column(), 0);
    QTest::keyClick(view->viewport(), Qt::Key_Space);
    EXPECT_EQ(enabledLabels(*m_store), QStringList{QStringLiteral("H-alpha")});

    // The first click on the On header sorts switched-off lines first, and the second click
    // reverses it; neither click may reorder the store itself.
    clickHeader(0);
    EXPECT_EQ(tableColumn(1).last(), QStringLiteral("H-alpha")) << "switched-off lines come first";
    clickHeader(0);
    EXPECT_EQ(tableColumn(1).first(), QStringLiteral("H-alpha"));
    QStringList storeOrderAfter = annotationtest::describeLines(m_store->spectralLines());
    storeOrderAfter.replaceInStrings(QStringLiteral("[on]"), QString());
    EXPECT_EQ(storeOrderAfter, storeOrderBefore);
    EXPECT_EQ(m_view->selectedLineId(), std::optional<QUuid>(idOf(*m_store, QStringLiteral("H-alpha"))))
        << "the selection follows its line through a sort";

    // Clearing switches every line off but keeps the lines.
    QTest::mouseClick(button(QStringLiteral("Clear All Annotations")), Qt::LeftButton);
    EXPECT_TRUE(enabledLabels(*m_store).isEmpty());
}

// A non-numeric value and a blank label are each refused with a message and leave the five lines
// untouched. A valid entry is appended to the store switched on and marked custom, and the form
// and its message are cleared.
TEST_F(ChartSettingsViewTest, AddAppendsASwitchedOnCustomLineOrShowsWhyItCannot) {
    type(field(QStringLiteral("Label")), QStringLiteral("He II"));
    type(field(QStringLiteral("Value")), QStringLiteral("abc"));
    QTest::mouseClick(button(QStringLiteral("Add")), Qt::LeftButton);
    EXPECT_TRUE(showsPlainText(labelShowing(QStringLiteral("Enter a valid numeric value.")),
                               QStringLiteral("Enter a valid numeric value.")));
    EXPECT_EQ(m_store->spectralLines().size(), 5U);

    type(field(QStringLiteral("Label")), QStringLiteral("  "));
    QTest::mouseClick(button(QStringLiteral("Add")), Qt::LeftButton);
    EXPECT_NE(labelShowing(QStringLiteral("Enter a line label.")), nullptr);

    type(field(QStringLiteral("Label")), QStringLiteral("He II"));
    type(field(QStringLiteral("Value")), QStringLiteral("4685.700"));
    QTest::mouseClick(button(QStringLiteral("Add")), Qt::LeftButton);
    ASSERT_EQ(m_store->spectralLines().size(), 6U);
    const SpectralLineEntry& added = m_store->spectralLines().back();
    EXPECT_EQ(added.label, QStringLiteral("He II"));
    EXPECT_TRUE(added.isEnabled && added.isCustom);
    EXPECT_TRUE(field(QStringLiteral("Label"))->text().isEmpty());
    EXPECT_TRUE(field(QStringLiteral("Value"))->text().isEmpty());
    EXPECT_EQ(labelShowing(QStringLiteral("Enter a line label.")), nullptr) << "a successful Add clears it";
    // 4685.700 is the smallest wavelength, so the new line sorts to the top row, shown with three
    // decimals.
    EXPECT_EQ(tableColumn(2).first(), QStringLiteral("4685.700"));
}

// With each default locale, both a point and a comma are accepted as the decimal separator, so all
// four cases must give 4685.7.
TEST_F(ChartSettingsViewTest, ValueFieldTakesTheUserDecimalSeparatorOrAPoint) {
    struct Case {
        const char* name;
        QLocale locale;
        const char* typed;
        double expected;
    };
    const Case cases[] = {
        {"German comma", QLocale(QLocale::German, QLocale::Germany), "4685,7", 4685.7},
        {"German, point", QLocale(QLocale::German, QLocale::Germany), "4685.7", 4685.7},
        {"English point", QLocale(QLocale::English, QLocale::UnitedStates), "4685.7", 4685.7},
        {"English, comma", QLocale(QLocale::English, QLocale::UnitedStates), "4685,7", 4685.7},
    };
    // Captures the default locale before the loop changes it, so it can be set back afterwards.
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        type(field(QStringLiteral("Label")), QString::fromUtf8(c.name));
        type(field(QStringLiteral("Value")), QString::fromUtf8(c.typed));
        // Return in the Value field adds the line just as the Add button does.
        QTest::keyClick(field(QStringLiteral("Value")), Qt::Key_Return);
        ASSERT_EQ(m_store->spectralLines().back().label, QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(m_store->spectralLines().back().wavelengths.front(), c.expected);
    }
    QLocale::setDefault(previous);
}

// List names are matched after trimming and without regard to case, so " balmer " meets "Balmer"
// and asks first. Cancel changes nothing, including the typed name. Replace keeps the list's id,
// takes the trimmed new name and the current set of switched-on lines, which is two.
TEST_F(ChartSettingsViewTest, SaveCurrentAsksBeforeReplacingAndCancelKeepsEverything) {
    QTest::mouseClick(button(QStringLiteral("Save Current")), Qt::LeftButton);
    EXPECT_NE(labelShowing(QStringLiteral("Enter a list name.")), nullptr);

    m_store->setLineEnabled(idOf(*m_store, QStringLiteral("H-alpha")), true);
    type(field(QStringLiteral("List name")), QStringLiteral("Balmer"));
    QTest::mouseClick(button(QStringLiteral("Save Current")), Qt::LeftButton);
    ASSERT_EQ(listNames(*m_store), QStringList{QStringLiteral("Balmer")});
    const QUuid balmerId = m_store->annotationLists().front().id;
    EXPECT_EQ(m_view->selectedAnnotationListId(), std::optional<QUuid>(balmerId));
    EXPECT_EQ(menu(QStringLiteral("Saved lists"))->currentText(), QStringLiteral("Balmer"));
    EXPECT_TRUE(field(QStringLiteral("List name"))->text().isEmpty());
    EXPECT_EQ(labelShowing(QStringLiteral("Enter a list name.")), nullptr);

    m_store->setLineEnabled(idOf(*m_store, QStringLiteral("H-beta")), true);
    type(field(QStringLiteral("List name")), QStringLiteral(" balmer "));
    QTest::mouseClick(button(QStringLiteral("Save Current")), Qt::LeftButton);
    ASSERT_NE(confirmationButton(QStringLiteral("Replace")), nullptr);
    EXPECT_EQ(confirmationText(), QStringLiteral("Do you wish to replace the custom list \"balmer\"?"));
    answerConfirmation(QStringLiteral("Cancel"));
    EXPECT_EQ(listNames(*m_store), QStringList{QStringLiteral("Balmer")});
    EXPECT_EQ(m_store->annotationLists().front().enabledLineKeys.size(), 1);
    EXPECT_EQ(field(QStringLiteral("List name"))->text(), QStringLiteral(" balmer "));

    QTest::mouseClick(button(QStringLiteral("Save Current")), Qt::LeftButton);
    answerConfirmation(QStringLiteral("Replace"));
    ASSERT_EQ(listNames(*m_store), QStringList{QStringLiteral("balmer")});
    EXPECT_EQ(m_store->annotationLists().front().id, balmerId);
    EXPECT_EQ(m_store->annotationLists().front().enabledLineKeys.size(), 2);
    EXPECT_EQ(m_view->selectedAnnotationListId(), std::optional<QUuid>(balmerId));
    EXPECT_TRUE(field(QStringLiteral("List name"))->text().isEmpty());
}

// The lists are saved straight into the store. Until one is chosen, the menu shows "Select list"
// and Apply, Append and the list Delete are disabled. Apply replaces the switched-on lines with
// the list's lines, and Append adds the list's lines to the ones already on.
TEST_F(ChartSettingsViewTest, ApplyAppendAndDeleteWorkOnTheChosenListOnly) {
    m_store->setLineEnabled(idOf(*m_store, QStringLiteral("H-alpha")), true);
    m_store->saveCurrentAsList(QStringLiteral("Alpha"));
    m_store->disableAllLines();
    m_store->setLineEnabled(idOf(*m_store, QStringLiteral("He I")), true);
    m_store->saveCurrentAsList(QStringLiteral("Helium"));
    m_store->disableAllLines();

    QComboBox* lists = menu(QStringLiteral("Saved lists"));
    EXPECT_EQ(lists->currentText(), QStringLiteral("Select list"));
    for (const char* title : {"Apply", "Append"}) {
        EXPECT_FALSE(button(QLatin1String(title))->isEnabled()) << title;
    }
    EXPECT_FALSE(deleteButton("Custom Lists")->isEnabled());

    chooseList(QStringLiteral("Alpha"));
    QTest::mouseClick(button(QStringLiteral("Apply")), Qt::LeftButton);
    EXPECT_EQ(enabledLabels(*m_store), QStringList{QStringLiteral("H-alpha")});
    chooseList(QStringLiteral("Helium"));
    QTest::mouseClick(button(QStringLiteral("Append")), Qt::LeftButton);
    EXPECT_EQ(enabledLabels(*m_store), (QStringList{QStringLiteral("H-alpha"), QStringLiteral("He I")}));
    QTest::mouseClick(button(QStringLiteral("Apply")), Qt::LeftButton);
    EXPECT_EQ(enabledLabels(*m_store), QStringList{QStringLiteral("He I")});

    // Helium is still chosen, so Helium is deleted, leaving Alpha; the menu then returns to its
    // placeholder and Apply is disabled again.
    QTest::mouseClick(deleteButton("Custom Lists"), Qt::LeftButton);
    EXPECT_EQ(confirmationText(),
              QStringLiteral("Are you sure you want to permanently delete this custom list?"));
    answerConfirmation(QStringLiteral("Cancel"));
    EXPECT_EQ(listNames(*m_store), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Helium")}));

    QTest::mouseClick(deleteButton("Custom Lists"), Qt::LeftButton);
    answerConfirmation(QStringLiteral("Delete"));
    EXPECT_EQ(listNames(*m_store), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(lists->currentText(), QStringLiteral("Select list"));
    EXPECT_FALSE(button(QStringLiteral("Apply"))->isEnabled());
}

// A second store made by the fixture acts as another window over the same saved lists: deleting a
// list there must clear this view's choice and disable Apply.
TEST_F(ChartSettingsViewTest, ListDeletedInAnotherWindowResetsTheMenu) {
    m_store->saveCurrentAsList(QStringLiteral("Shared"));
    std::unique_ptr<ChartSettingsStore> otherWindow = makeStore();
    chooseList(QStringLiteral("Shared"));
    ASSERT_TRUE(button(QStringLiteral("Apply"))->isEnabled());
    otherWindow->deleteAnnotationList(otherWindow->annotationLists().front().id);
    EXPECT_EQ(menu(QStringLiteral("Saved lists"))->currentText(), QStringLiteral("Select list"));
    EXPECT_EQ(m_view->selectedAnnotationListId(), std::nullopt);
    EXPECT_FALSE(button(QStringLiteral("Apply"))->isEnabled());
}

// Delete for lines needs a selected row and works on catalogue lines too. Restore Defaults asks
// first, then removes custom lines and brings back deleted catalogue lines, so the count returns
// to five.
TEST_F(ChartSettingsViewTest, LineDeleteAndRestoreDefaultsAskFirst) {
    EXPECT_FALSE(deleteButton("Custom Lines")->isEnabled());
    clickRow(0); // H-beta, a catalogue line
    ASSERT_TRUE(deleteButton("Custom Lines")->isEnabled());
    QTest::mouseClick(deleteButton("Custom Lines"), Qt::LeftButton);
    EXPECT_EQ(confirmationText(), QStringLiteral("Are you sure you want to remove this line?"));
    answerConfirmation(QStringLiteral("Cancel"));
    EXPECT_FALSE(idOf(*m_store, QStringLiteral("H-beta")).isNull());

    QTest::mouseClick(deleteButton("Custom Lines"), Qt::LeftButton);
    answerConfirmation(QStringLiteral("Delete"));
    EXPECT_TRUE(idOf(*m_store, QStringLiteral("H-beta")).isNull());
    EXPECT_EQ(m_view->selectedLineId(), std::nullopt);
    EXPECT_FALSE(deleteButton("Custom Lines")->isEnabled());
    EXPECT_EQ(table()->model()->rowCount(), 4);

    // The store now has four catalogue lines and one custom line, so Cancel must leave five and
    // confirming must also leave five, with a different set of lines.
    m_store->addCustomLine(QStringLiteral("He II"), 4685.7, true);
    QTest::mouseClick(button(QStringLiteral("Restore Defaults")), Qt::LeftButton);
    EXPECT_EQ(
        confirmationText(),
        QStringLiteral("Restore the default annotation list? This will remove all custom spectral lines."));
    answerConfirmation(QStringLiteral("Cancel"));
    EXPECT_EQ(m_store->spectralLines().size(), 5U);
    QTest::mouseClick(button(QStringLiteral("Restore Defaults")), Qt::LeftButton);
    answerConfirmation(QStringLiteral("Restore Defaults"));
    EXPECT_EQ(m_store->spectralLines().size(), 5U);
    EXPECT_TRUE(idOf(*m_store, QStringLiteral("He II")).isNull());
    EXPECT_FALSE(idOf(*m_store, QStringLiteral("H-beta")).isNull()) << "the removed catalogue line is back";
}

// Each keystroke in the title goes straight to the store, including deletions, and store changes
// made elsewhere show up in the field.
TEST_F(ChartSettingsViewTest, TitleAndAxisLabelEditTheStoreDirectly) {
    QLineEdit* title = field(QStringLiteral("Chart title"));
    EXPECT_EQ(title->placeholderText(), QStringLiteral("Use automatic title"));
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("M1"));
    EXPECT_EQ(m_store->customChartTitle(), QStringLiteral("M1"));
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_EQ(m_store->customChartTitle(), QStringLiteral("M"));

    QComboBox* axis = menu(QStringLiteral("Y Axis label"));
    EXPECT_EQ(axis->itemText(0), QStringLiteral("Relative Intensity"));
    EXPECT_EQ(axis->itemText(1), QStringLiteral("Flux (erg/cm²/sec/Å)"));
    axis->setFocus();
    // From the first item, Down selects the second, Flux.
    QTest::keyClick(axis, Qt::Key_Down);
    EXPECT_EQ(m_store->yAxisLabelOption(), YAxisLabelOption::flux);

    m_store->setCustomChartTitle(QStringLiteral("From elsewhere"));
    EXPECT_EQ(title->text(), QStringLiteral("From elsewhere"));
}

// The load error is shown literally, so markup in the message appears as text. A catalogue holding
// only a comment line loads no lines, which shows a note and hides the table and Clear All
// Annotations.
TEST_F(ChartSettingsViewTest, ShowsTheLoadErrorAsPlainTextAndANoteWithoutLines) {
    m_store->setLoadErrorMessage(QStringLiteral("Failed to load <b>x</b>"));
    EXPECT_TRUE(showsPlainText(labelShowing(QStringLiteral("Failed to load <b>x</b>")),
                               QStringLiteral("Failed to load <b>x</b>")));
    EXPECT_EQ(labelShowing(QStringLiteral("No spectral lines loaded.")), nullptr);

    annotationtest::writeFile(cataloguePath(), QByteArray("# nothing\n"));
    // The view is reset before the store is replaced, since it points to the old store.
    m_view.reset();
    m_store = makeStore();
    showView();
    EXPECT_NE(labelShowing(QStringLiteral("No spectral lines loaded.")), nullptr);
    EXPECT_FALSE(table()->isVisible());
    EXPECT_FALSE(button(QStringLiteral("Clear All Annotations"))->isVisible());
}

// Every line edit, combo box and table needs an accessible name; the inner line edit of an
// editable combo box is skipped, because its parent combo box carries the name.
TEST_F(ChartSettingsViewTest, EveryControlHasAnAccessibleName) {
    for (QWidget* child : m_view->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QTableView*>(child)) {
            if (child->parentWidget() && qobject_cast<QComboBox*>(child->parentWidget())) {
                continue; // a combo box's own line edit
            }
            EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
        }
    }
}

} // namespace
} // namespace halvane
