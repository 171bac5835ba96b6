/*
 * Exercises SeriesSidebarView over a SeriesStore filled with five spectra, finding its table,
 * fields, buttons and panes by accessible name or button text through findNamed, and driving them
 * with real clicks and key presses. The tests cover the series table, the shift fields with their
 * Apply, Auto and Reset buttons, clearing, the context-menu colour change through the shared
 * colour panel, and the FITS header pane. Each test appends its spectra in SetUp but creates the
 * view only when it calls showView, so a test can change the store first and see how the view
 * first appears.
 */
#include "ui/SeriesSidebarView.h"

#include "platform/PaletteColors.h"
#include "ui/SeriesColorPanel.h"
#include "ui/VelocityPlotGroup.h"

#include "PanelTestSupport.h"
#include "support/WaitUntil.h"
#include "windows/SeriesTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>

#include <memory>

namespace halvane {
namespace {

using namespace paneltest;

/// What the FITS Header pane shows: its rows joined by "\n".
QString shownText(const QAbstractItemView* view) {
    // Only column 0 is read, which is the one column the header pane's rows are checked through.
    QStringList lines;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        lines << view->model()->index(row, 0).data().toString();
    }
    return lines.join(u'\n');
}

class SeriesSidebarViewTest : public ::testing::Test {
protected:
    void SetUp() override { m_ids = appendSpectra(m_store, 5); }
    void TearDown() override {
        // A context menu left open by a test is closed, and the shared colour panel is hidden, so
        // neither is still on screen when the next test starts.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        sharedColorPanel()->hide();
        m_view.reset();
    }

    void showView() {
        m_view = std::make_unique<SeriesSidebarView>(&m_store);
        m_view->resize(320, 900);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    QTableView* table() const { return findNamed<QTableView>(m_view.get(), QStringLiteral("Series")); }
    QPushButton* button(const QString& title) const { return findNamed<QPushButton>(m_view.get(), title); }
    QLineEdit* field(const QString& name) const { return findNamed<QLineEdit>(m_view.get(), name); }
    // Column 1 is the Profile column, so a click lands on the name rather than on the On column's
    // check box.
    QPoint rowCentre(int row) const { return table()->visualRect(table()->model()->index(row, 1)).center(); }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, rowCentre(row));
    }
    // Select-all then Backspace empties the field first, so an empty `text` leaves it blank rather
    // than keeping old digits.
    void type(QLineEdit* target, const QString& text) {
        target->setFocus();
        target->selectAll();
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, text);
    }
    void click(const QString& title) { QTest::mouseClick(button(title), Qt::LeftButton); }
    /// Switches the lower pane to the FITS header and returns its view once it is on screen.
    QListView* showFitsHeaderPane() {
        auto* picker = findNamed<QTabBar>(m_view.get(), QStringLiteral("Sidebar details"));
        // Tab 1 is the FITS Header tab, as the header test checks.
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->tabRect(1).center());
        auto* header = findNamed<QListView>(m_view.get(), QStringLiteral("FITS header text"));
        [&] { WAIT_UNTIL(header->isVisible()); }();
        return header;
    }
    SeriesShifts shiftsOf(int index) const { return m_store.shiftsByID().value(m_ids[std::size_t(index)]); }

    /// A secondary click through the window system, which turns it into a context-menu request.
    QMenu* openContextMenu(QPoint viewportPosition) {
        QWidget* viewport = table()->viewport();
        // The view is its own top-level window here, so the viewport point is mapped into view
        // coordinates before the click is sent to the window.
        QTest::mouseClick(m_view->windowHandle(), Qt::RightButton, {},
                          viewport->mapTo(m_view.get(), viewportPosition));
        QMenu* menu = nullptr;
        // Waits on the view's own record of its open menu, which must also be visible, before the
        // menu is handed back.
        [&] { WAIT_UNTIL((menu = m_view->openContextMenu()) != nullptr && menu->isVisible()); }();
        return menu;
    }

    SeriesStore m_store;
    std::vector<QUuid> m_ids;
    std::unique_ptr<SeriesSidebarView> m_view;
};

TEST_F(SeriesSidebarViewTest, AppearingSelectsTheFirstSeriesAndShowsItsShifts) {
    // The shifts are set before the view exists, so the fields must show series 0's values once it
    // selects that series on appearing.
    m_store.setShifts({m_ids[0]}, -2, 1.5);
    showView();
    EXPECT_EQ(m_view->selectedSeriesIds(), QSet<QUuid>{m_ids[0]});
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(field(QStringLiteral("X shift (Å)"))->text(), QStringLiteral("-2"));
    EXPECT_EQ(field(QStringLiteral("Y shift"))->text(), QStringLiteral("1.5"));
}

TEST_F(SeriesSidebarViewTest, TableHasOneRowPerSeriesWithNameInItsColorAndVisibilityCheckBox) {
    showView();
    QAbstractItemModel* model = table()->model();
    ASSERT_EQ(model->rowCount(), 5);
    const QStringList headers{QStringLiteral("On"), QStringLiteral("Profile"), QStringLiteral("X Shift"),
                              QStringLiteral("Y Shift")};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), headers[column]);
    }
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("b.fits"));
    // The expected colour comes from the stored series colour resolved for whether the view's
    // palette is dark.
    EXPECT_EQ(model->index(1, 1).data(Qt::ForegroundRole).value<QColor>(),
              resolveSeriesColor(m_store.series()[1].color, isDarkPalette(m_view->palette())));
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("0"));

    clickRow(2);
    // Home moves the current cell to the On column of row 2, so Space toggles that row's check box
    // and hides series 2.
    QTest::keyClick(table()->viewport(), Qt::Key_Home);
    QTest::keyClick(table()->viewport(), Qt::Key_Space);
    EXPECT_FALSE(m_store.series()[2].isVisible);
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

TEST_F(SeriesSidebarViewTest, ApplySetsTheTypedShiftsOnEverySelectedSeries) {
    showView();
    clickRow(1);
    clickRow(3, Qt::ControlModifier);
    ASSERT_EQ(m_view->selectedSeriesIds(), (QSet<QUuid>{m_ids[1], m_ids[3]}));
    // An empty X field applies as 0, so series 1 and 3 end at {0, 1.5} while unselected series 0
    // stays at {0, 0}.
    type(field(QStringLiteral("X shift (Å)")), QString());
    type(field(QStringLiteral("Y shift")), QStringLiteral("1.5"));
    click(QStringLiteral("Apply"));
    EXPECT_EQ(shiftsOf(1), (SeriesShifts{0, 1.5}));
    EXPECT_EQ(shiftsOf(3), (SeriesShifts{0, 1.5}));
    EXPECT_EQ(shiftsOf(0), (SeriesShifts{0, 0}));
    EXPECT_EQ(field(QStringLiteral("Y shift"))->text(), QStringLiteral("1.5"))
        << "two selected: the fields keep their text";
    EXPECT_EQ(table()->model()->index(3, 3).data().toString(), QStringLiteral("1.5"));

    // Text that is not a number leaves every shift as it was and shows the hint as plain text in a
    // label.
    type(field(QStringLiteral("X shift (Å)")), QStringLiteral("two"));
    click(QStringLiteral("Apply"));
    EXPECT_NE(findNamed<QWidget>(m_view.get(), QStringLiteral("Shifts")), nullptr);
    bool shown = false;
    for (QLabel* label : m_view->findChildren<QLabel*>()) {
        shown = shown ||
                showsPlainText(
                    label, QStringLiteral("Enter numeric values for X shift and Y shift (e.g. -2, 0, 1.5)."));
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(shiftsOf(1), (SeriesShifts{0, 1.5})) << "nothing changes";
}

TEST_F(SeriesSidebarViewTest, AutoStaggersInListOrderAndResetsWorkOnTheirSeries) {
    m_store.setShifts({m_ids[0]}, 5, 5);
    showView();
    clickRow(4);
    clickRow(1, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    // With Y shift 1, the three selected series in table order (rows 1, 2 and 4) get 1, 2 and 3,
    // whatever order they were clicked in, and unselected series 0 keeps its 5 and 5.
    type(field(QStringLiteral("X shift (Å)")), QStringLiteral("0"));
    type(field(QStringLiteral("Y shift")), QStringLiteral("1"));
    click(QStringLiteral("Auto"));
    EXPECT_EQ(shiftsOf(1), (SeriesShifts{0, 1}));
    EXPECT_EQ(shiftsOf(2), (SeriesShifts{0, 2}));
    EXPECT_EQ(shiftsOf(4), (SeriesShifts{0, 3}));
    EXPECT_EQ(shiftsOf(0), (SeriesShifts{5, 5}));

    // With only row 2 selected, the typed 7 is discarded: Reset Selected zeroes both fields and
    // series 2, while series 4 keeps its 3.
    clickRow(2);
    type(field(QStringLiteral("Y shift")), QStringLiteral("7"));
    click(QStringLiteral("Reset Selected"));
    EXPECT_EQ(field(QStringLiteral("X shift (Å)"))->text(), QStringLiteral("0"));
    EXPECT_EQ(field(QStringLiteral("Y shift"))->text(), QStringLiteral("0"));
    EXPECT_EQ(shiftsOf(2), (SeriesShifts{0, 0}));
    EXPECT_EQ(shiftsOf(4), (SeriesShifts{0, 3}));

    // Reset All also zeroes series 0, which was never selected.
    click(QStringLiteral("Reset All"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shiftsOf(i), (SeriesShifts{0, 0})) << i;
    }
}

TEST_F(SeriesSidebarViewTest, ClearSelectedMovesTheSelectionOnAndClearAllIsTheWindows) {
    showView();
    ASSERT_EQ(m_view->selectedSeriesIds(), QSet<QUuid>{m_ids[0]});
    // Removing the selected first series leaves four, and the selection moves on to what was
    // series 1, now in row 0.
    click(QStringLiteral("Clear Selected"));
    ASSERT_EQ(m_store.series().size(), 4U);
    EXPECT_EQ(m_view->selectedSeriesIds(), QSet<QUuid>{m_ids[1]});
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table()->selectionModel()->selectedRows().front().row(), 0);

    QSignalSpy clearAll(m_view.get(), &SeriesSidebarView::clearAllRequested);
    // Clear All only emits clearAllRequested, so the test clears the store itself to see the view
    // empty out, hide the table and disable Apply, Reset All and Create.
    click(QStringLiteral("Clear All"));
    EXPECT_EQ(clearAll.count(), 1);

    m_store.clearAll();
    EXPECT_TRUE(m_view->selectedSeriesIds().isEmpty());
    EXPECT_FALSE(table()->isVisible());
    EXPECT_FALSE(button(QStringLiteral("Apply"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("Reset All"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("Create"))->isEnabled());
}

TEST_F(SeriesSidebarViewTest, ChangeColorOnAnUnselectedRowRecolorsOnlyThatRowAtEveryPick) {
    showView();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    // Series 0 and 1 are selected, but the secondary click lands on unselected row 3, which the
    // colour choice then makes the only selection.
    QMenu* menu = openContextMenu(rowCentre(3));
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* changeColor = menu->actions().front();
    EXPECT_EQ(changeColor->text(), QStringLiteral("Change Colour…"));
    ASSERT_TRUE(changeColor->isEnabled());
    menu->setActiveAction(changeColor);
    QTest::keyClick(menu, Qt::Key_Return);

    EXPECT_EQ(m_view->selectedSeriesIds(), QSet<QUuid>{m_ids[3]});
    QColorDialog* panel = sharedColorPanel();
    WAIT_UNTIL(panel->isVisible());
    EXPECT_FALSE(panel->isModal());
    EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));
    // The panel opens non-modal and without alpha, starting from row 3's resolved colour.
    EXPECT_EQ(panel->currentColor(),
              resolveSeriesColor(m_store.series()[3].color, isDarkPalette(m_view->palette())));
    const SeriesColor untouched = m_store.series()[0].color;

    // Each pick applies at once: QColor(10, 20, 30) is stored as 0x0A141E and QColor(200, 100, 50)
    // as 0xC86432, while series 0, selected before the menu, keeps its colour.
    panel->setCurrentColor(QColor(10, 20, 30));
    EXPECT_EQ(m_store.series()[3].color, SeriesColor::rgb(0x0A141E));
    panel->setCurrentColor(QColor(200, 100, 50));
    EXPECT_EQ(m_store.series()[3].color, SeriesColor::rgb(0xC86432));
    EXPECT_EQ(m_store.series()[0].color, untouched);
}

TEST_F(SeriesSidebarViewTest, ChangeColorOnTheSelectionRecolorsItAllAndIsDisabledOnEmptySpace) {
    showView();
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    // Right-clicking a row that is already selected keeps rows 0 and 2 selected, so the colour
    // goes to both and not to row 1.
    QMenu* menu = openContextMenu(rowCentre(2));
    menu->setActiveAction(menu->actions().front());
    QTest::keyClick(menu, Qt::Key_Return);
    sharedColorPanel()->setCurrentColor(QColor(1, 2, 3));
    EXPECT_EQ(m_store.series()[0].color, SeriesColor::rgb(0x010203));
    EXPECT_EQ(m_store.series()[2].color, SeriesColor::rgb(0x010203));
    EXPECT_NE(m_store.series()[1].color, SeriesColor::rgb(0x010203));

    QWidget* viewport = table()->viewport();
    // Three points above the viewport's bottom lies below the last of the five rows, so no series
    // is under the click and the action is disabled.
    QMenu* emptySpaceMenu = openContextMenu(QPoint(viewport->width() / 2, viewport->height() - 3));
    EXPECT_FALSE(emptySpaceMenu->actions().front()->isEnabled());
}

TEST_F(SeriesSidebarViewTest, FitsHeaderPaneShowsTheSingleSelectedSeriesHeader) {
    // A sixth series from a plain text file carries no FITS header and lands in row 5.
    m_store.appendSeries(smallSpectrum(5000.0), QStringLiteral("/data/plain.txt"));
    showView();
    auto* picker = findNamed<QTabBar>(m_view.get(), QStringLiteral("Sidebar details"));
    ASSERT_EQ(picker->tabText(0), QStringLiteral("Controls"));
    ASSERT_EQ(picker->tabText(1), QStringLiteral("FITS Header"));
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->tabRect(1).center());
    ASSERT_EQ(m_view->detailPane(), DetailPane::fitsHeader);
    auto* header = findNamed<QListView>(m_view.get(), QStringLiteral("FITS header text"));
    WAIT_UNTIL(header->isVisible());
    EXPECT_EQ(shownText(header), QStringLiteral("OBJNAME = 'star 0'"));
    EXPECT_EQ(header->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(header->model()->flags(header->model()->index(0, 0)).testFlag(Qt::ItemIsEditable));

    // The header pane shows its notices as list rows: one for two selected, one for a file with no
    // header, and one once Ctrl-clicking row 5 again leaves nothing selected.
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(shownText(header), QStringLiteral("Select a single series to view its FITS header."));
    clickRow(5);
    EXPECT_EQ(shownText(header), QStringLiteral("No FITS header available for this file."));
    clickRow(5, Qt::ControlModifier);
    EXPECT_EQ(shownText(header), QStringLiteral("Select a series to view its FITS header."));
}

TEST_F(SeriesSidebarViewTest, FitsHeaderPaneShowsOneRowPerCardAndCopiesTheSelectedCards) {
    // The empty card and the markup card check that each card, blank or not, takes its own row and
    // that markup is shown as literal text.
    const QStringList cards{QStringLiteral("SIMPLE  =                    T"),
                            QStringLiteral("OBJECT  = 'Vega'"), QString(),
                            QStringLiteral("COMMENT <b>not markup</b>"), QStringLiteral("END")};
    m_store.appendSeries(smallSpectrum(5000.0, cards.join(u'\n')), QStringLiteral("/data/vega.fits"));
    showView();
    QListView* header = showFitsHeaderPane();
    clickRow(5);
    ASSERT_EQ(header->model()->rowCount(), cards.size());
    EXPECT_EQ(shownText(header), cards.join(u'\n'));
    EXPECT_EQ(header->model()->index(3, 0).data(Qt::DisplayRole).toString(), cards[3]);

    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto lineCentre = [&](int row) {
        return header->visualRect(header->model()->index(row, 0)).center();
    };
    // Clicking card 3 and Shift-clicking card 1 selects cards 1 to 3; the copy lists them top to
    // bottom, the empty card 2 included, though the selection was made upward.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lineCentre(3));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, lineCentre(1));
    QTest::keyClick(header, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringList(cards.mid(1, 3)).join(u'\n')) << "in header order";

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lineCentre(4));
    // A Ctrl-click adds card 0 to card 4, and the copy still comes out in header order, card 0
    // first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, lineCentre(0));
    QTest::keyClick(header, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), cards[0] + u'\n' + cards[4]);

    QTest::keyClick(header, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(header, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), cards.join(u'\n'));

    // Switching to series 0 swaps in its header and clears the previous card selection.
    clickRow(0);
    EXPECT_EQ(shownText(header), QStringLiteral("OBJNAME = 'star 0'"));
    EXPECT_FALSE(header->selectionModel()->hasSelection()) << "a new header starts unselected";
}

TEST_F(SeriesSidebarViewTest, EveryControlHasAnAccessibleName) {
    showView();
    // findNamed expects exactly one match, so each check also proves the name is unique in the
    // view's window.
    for (const QString& name :
         {QStringLiteral("X shift (Å)"), QStringLiteral("Y shift"), QStringLiteral("Wavelength")}) {
        EXPECT_NE(findNamed<QLineEdit>(m_view.get(), name), nullptr);
    }
    EXPECT_NE(findNamed<QWidget>(m_view.get(), QStringLiteral("Preset")), nullptr);
    EXPECT_NE(findNamed<QWidget>(m_view.get(), QStringLiteral("X Range")), nullptr);
    // "Y Shift" here differs from the "Y shift" field only in case, and findNamed compares names
    // exactly, so both must be present as distinct controls.
    EXPECT_NE(findNamed<QWidget>(m_view.get(), QStringLiteral("Y Shift")), nullptr);
    for (const char* title :
         {"Clear Selected", "Clear All", "Apply", "Auto", "Reset Selected", "Reset All", "Create"}) {
        // Buttons without an accessible name are matched by their text, through findNamed's
        // fallback to the button text.
        EXPECT_NE(button(QLatin1String(title)), nullptr) << title;
    }
}

} // namespace
} // namespace halvane
