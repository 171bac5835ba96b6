// The Edit menu and the History window in the running viewer: Undo and Redo through the menu bar
// and their shortcuts, the History list, and text fields keeping Ctrl+Z for their own typing.

#include "app/HalvaneApplication.h"
#include "plotview/HoverOverlayWidget.h"
#include "plotview/PlotCanvasWidget.h"
#include "support/WaitUntil.h"
#include "ui/ContentView.h"
#include "ui/HalvaneCommands.h"
#include "ui/HistoryWindow.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUndoView>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace halvane;
using namespace Qt::StringLiterals;

namespace {

// What the user edits of a series, comparable as a whole.
using SeriesEdits = std::tuple<QUuid, QString, bool, SeriesColor, double, double>;

// Flattens each series into the fields a user can change: id, name, visibility, colour and x and y
// shift. A whole before-and-after state then compares with one EXPECT_EQ. The vector keeps store
// order, so a restored store must also list its series in the same order to compare equal.
std::vector<SeriesEdits> seriesEdits(const PlotWindowState& state) {
    std::vector<SeriesEdits> edits;
    for (const SeriesEntry& entry : state.seriesStore().series()) {
        edits.emplace_back(entry.id, entry.name, entry.isVisible, entry.color, entry.xShift, entry.yShift);
    }
    return edits;
}

// Starts a full HalvaneApplication for each test, with its settings and storage kept inside a
// temporary folder. Before any test body runs there is exactly one frame, shown and active, with a
// focused plot window.
class EditMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Both the native and the INI user-scope default paths point into the temporary folder.
        // Any QSettings made with default locations then reads and writes there rather than in the
        // user's profile.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.filePath(u"config"_s));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.filePath(u"config"_s));
        // The application gets its own storage folder and an explicit INI settings file, both new
        // for every test, so no state carries over between tests.
        m_viewer = std::make_unique<HalvaneApplication>(
            m_folder.filePath(u"storage"_s),
            std::make_unique<QSettings>(m_folder.filePath(u"settings.ini"_s), QSettings::IniFormat));
        m_viewer->start({});
        // Starting with no arguments must give exactly one frame, and the helpers below always use
        // the first one.
        ASSERT_EQ(m_viewer->frames().size(), 1);
        // Later shortcuts and menu-bar clicks go to this frame, so it must be active. The focused
        // plot window only appears once activation has arrived.
        activate(m_viewer->frames().front());
        WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    }

    // The application is shut down here, inside the test, before the fixture and its temporary
    // folder are destroyed.
    void TearDown() override { m_viewer.reset(); }

    // Shows the window, asks Qt to make it active, then waits both for it to be exposed and for
    // activeWindow to report it. The tests do not rely on the request alone.
    static void activate(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        WAIT_UNTIL(QApplication::activeWindow() == window);
    }

    PlotFrame* frame() const { return m_viewer->frames().front(); }
    // These are the application's shared actions. Their text and enabled state follow whichever
    // plot window is focused, as the tests check after switching tabs or windows.
    QAction* action(MenuCommand command) const { return m_viewer->commands().action(command); }

    // The frame's menu titled `title` (without its mnemonic).
    static QMenu* menuOf(PlotFrame* inFrame, const QString& title) {
        // Compares against the text with every '&' removed, so "&Edit" matches "Edit". Returns
        // null when no top-level menu has that title.
        for (QAction* menuAction : inFrame->menuBar()->actions()) {
            if (menuAction->text().remove(u'&') == title) {
                return menuAction->menu();
            }
        }
        return nullptr;
    }

    // Chooses an item the way a user does: opens its menu from the menu bar and clicks the item.
    void chooseFromMenu(PlotFrame* inFrame, const QString& menuTitle, MenuCommand command) {
        QMenuBar* bar = inFrame->menuBar();
        QMenu* menu = menuOf(inFrame, menuTitle);
        ASSERT_NE(menu, nullptr) << menuTitle.toStdString();
        // Clicks the centre of the menu's title in the bar rather than triggering the action
        // directly. The test therefore also covers the item being in that menu and reachable by
        // mouse.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        WAIT_UNTIL(menu->isVisible());
        // As in the application's own test: the offscreen platform activates the menu late and never
        // hands activation back, so wait for the one (a timeout is no failure) and do the other.
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == menu; }, 2000));
        // The item is found by its geometry inside the opened menu, which works only because the
        // shared action is itself placed in that menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action(command)).center());
        WAIT_UNTIL(!menu->isVisible());
        // Once the menu has closed, activation is handed back to the frame by hand, so later key
        // clicks and activeWindow checks see the frame.
        activate(inFrame);
    }

    // Loads two small text spectra into the focused window.
    void loadTwoSpectra(PlotWindowState& state) {
        // Writes two three-line text files of wavelength and value pairs and opens them together.
        // The test then waits for both series and for a visible one, instead of assuming loading
        // has finished when openFiles returns.
        m_viewer->openFiles({writeFile(u"alpha.txt"_s, "6561 4\n6563 2\n6565 3\n"),
                             writeFile(u"beta.txt"_s, "6560 1\n6562 5\n6564 2\n")});
        WAIT_UNTIL(state.seriesStore().series().size() == std::size_t{2});
        WAIT_UNTIL(state.hasVisibleSeries());
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        // A failed open is recorded as a test failure, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The History list's row texts, first to last.
    static QStringList rowTexts(const QUndoView* view) {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            // Reads the display text of column 0 through the view's model, so the strings are
            // exactly what the list shows.
            texts << view->model()->index(row, 0).data().toString();
        }
        return texts;
    }

    static void clickRow(QUndoView* view, int row) {
        const QModelIndex index = view->model()->index(row, 0);
        // Scrolls first so the row's visual rectangle lies inside the viewport before the click
        // goes there.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    QTemporaryDir m_folder;
    std::unique_ptr<HalvaneApplication> m_viewer;
};

// Before any step both actions are off with bare titles. After Clear All, Ctrl+Z must restore
// every edited series field and the custom title, Ctrl+Shift+Z must clear them again, and the Edit
// menu item must undo like the shortcut.
TEST_F(EditMenuTest, ClearAllIsUndoneAndRedoneFromTheEditMenuAndItsShortcuts) {
    PlotWindow* window = m_viewer->focusedPlotWindow();
    PlotWindowState& state = window->state();
    EXPECT_EQ(action(MenuCommand::undo)->text(), u"Undo"_s);
    EXPECT_FALSE(action(MenuCommand::undo)->isEnabled());
    EXPECT_EQ(action(MenuCommand::redo)->text(), u"Redo"_s);
    EXPECT_FALSE(action(MenuCommand::redo)->isEnabled());

    loadTwoSpectra(state);
    const std::vector<SeriesEntry>& series = state.seriesStore().series();
    // Colour, shifts, visibility and a custom chart title are changed, so undo has more to bring
    // back than freshly loaded files.
    state.seriesStore().setColor({series[0].id}, SeriesColor::rgb(0x2a6f97));
    state.seriesStore().setShifts({series[1].id}, 2.5, -0.75);
    state.seriesStore().setVisibility(series[1].id, false);
    state.chartSettingsStore().setCustomChartTitle(u"Night of 3 May"_s);
    // Both the snapshot and the window title are taken after the edits, as the exact values the
    // undo must restore.
    const std::vector<SeriesEdits> edited = seriesEdits(state);
    const QString windowTitle = window->windowTitle();

    chooseFromMenu(frame(), u"Series"_s, MenuCommand::clearAll);
    WAIT_UNTIL(!state.hasLoadedSeries());
    WAIT_UNTIL(window->windowTitle() != windowTitle);
    // Clear All also drops the custom chart title, not only the series.
    EXPECT_TRUE(state.chartSettingsStore().customChartTitle().isEmpty());
    QMenu* edit = menuOf(frame(), u"Edit"_s);
    ASSERT_NE(edit, nullptr);
    ASSERT_GE(edit->actions().size(), 2);
    // Undo and Redo must be the Edit menu's first two items. Undo names the last step, while Redo
    // has nothing to redo, so it keeps its bare text and stays off.
    EXPECT_EQ(edit->actions()[0]->text(), u"Undo Clear All"_s);
    EXPECT_TRUE(edit->actions()[0]->isEnabled());
    EXPECT_EQ(edit->actions()[1]->text(), u"Redo"_s);
    EXPECT_FALSE(edit->actions()[1]->isEnabled());

    // The shortcut goes to the frame itself, not to a child widget, so no text field can take it.
    QTest::keyClick(frame(), Qt::Key_Z, Qt::ControlModifier);
    WAIT_UNTIL(state.hasLoadedSeries() && state.hasVisibleSeries());
    // Undo brings the series back whole: the same ids, order, names, visibility, colour and
    // shifts.
    EXPECT_EQ(seriesEdits(state), edited);
    EXPECT_EQ(state.chartSettingsStore().customChartTitle(), u"Night of 3 May"_s);
    WAIT_UNTIL_EQ(window->windowTitle(), windowTitle);
    EXPECT_EQ(frame()->windowTitle(), windowTitle);
    EXPECT_EQ(action(MenuCommand::redo)->text(), u"Redo Clear All"_s);
    EXPECT_TRUE(action(MenuCommand::redo)->isEnabled());
    // Undo now names whatever step came before Clear All, so only its difference from "Undo Clear
    // All" is checked.
    EXPECT_NE(action(MenuCommand::undo)->text(), u"Undo Clear All"_s);

    QTest::keyClick(frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    WAIT_UNTIL(!state.hasLoadedSeries() && !state.hasVisibleSeries());
    EXPECT_TRUE(state.seriesStore().series().empty());
    EXPECT_EQ(action(MenuCommand::undo)->text(), u"Undo Clear All"_s);
    EXPECT_EQ(action(MenuCommand::redo)->text(), u"Redo"_s);
    EXPECT_FALSE(action(MenuCommand::redo)->isEnabled());

    // The menu item does what the shortcut does.
    chooseFromMenu(frame(), u"Edit"_s, MenuCommand::undo);
    WAIT_UNTIL(state.hasLoadedSeries());
    EXPECT_EQ(seriesEdits(state), edited);
}

// While the About window is active no plot window is focused. Undo and Redo turn off and lose
// their step names, even though the window's stack still holds Clear All, and they come back once
// the frame is active again.
TEST_F(EditMenuTest, UndoAndRedoAreOffWhileNoPlotWindowIsFocused) {
    PlotWindowState& state = m_viewer->focusedPlotWindow()->state();
    loadTwoSpectra(state);
    chooseFromMenu(frame(), u"Series"_s, MenuCommand::clearAll);
    WAIT_UNTIL(!state.hasLoadedSeries());
    ASSERT_TRUE(action(MenuCommand::undo)->isEnabled());

    m_viewer->showAbout();
    WAIT_UNTIL(QApplication::activeWindow() == m_viewer->aboutWindow());
    WAIT_UNTIL(!action(MenuCommand::undo)->isEnabled());
    EXPECT_EQ(action(MenuCommand::undo)->text(), u"Undo"_s);
    EXPECT_FALSE(action(MenuCommand::redo)->isEnabled());
    // Ctrl+Z here must change nothing. With no change to wait for, a short fixed wait gives a
    // wrong undo time to happen before the store is checked.
    QTest::keyClick(m_viewer->aboutWindow(), Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_TRUE(state.seriesStore().series().empty());

    // Activating the frame focuses its plot window again, and the actions take up its stack again,
    // step name included.
    activate(frame());
    WAIT_UNTIL(action(MenuCommand::undo)->isEnabled());
    EXPECT_EQ(action(MenuCommand::undo)->text(), u"Undo Clear All"_s);
}

// The source tab is given a redo step before it is duplicated. The copy must start with no steps
// at all, and switching tabs must switch which history the shared actions show.
TEST_F(EditMenuTest, DuplicateInNewTabStartsWithAnEmptyHistoryAndEachTabKeepsItsOwn) {
    PlotWindow* source = m_viewer->focusedPlotWindow();
    loadTwoSpectra(source->state());
    chooseFromMenu(frame(), u"Series"_s, MenuCommand::clearAll);
    WAIT_UNTIL(!source->state().hasLoadedSeries());
    QTest::keyClick(frame(), Qt::Key_Z, Qt::ControlModifier);
    WAIT_UNTIL(source->state().hasVisibleSeries());
    ASSERT_EQ(action(MenuCommand::redo)->text(), u"Redo Clear All"_s);

    PlotCanvasWidget* canvas = source->content().canvas();
    ASSERT_NE(canvas, nullptr);
    // The canvas must be visible and have a plot frame before the right-click, so that the click
    // opens the plot's context menu.
    WAIT_UNTIL(canvas->isVisible() && canvas->plotFrame().has_value());
    // The click is sent through the frame's native window at the canvas centre mapped into frame
    // coordinates, as a real mouse press reaches the widget tree.
    QTest::mouseClick(frame()->windowHandle(), Qt::RightButton, {},
                      canvas->mapTo(frame(), canvas->rect().center()));
    QMenu* plotMenu = nullptr;
    // The context menu is taken as the active popup, assigned inside the wait condition.
    WAIT_UNTIL((plotMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QAction* duplicate = nullptr;
    for (QAction* item : plotMenu->actions()) {
        if (item->text() == u"Duplicate in New Tab"_s) {
            duplicate = item;
        }
    }
    ASSERT_NE(duplicate, nullptr);
    QTest::mouseClick(plotMenu, Qt::LeftButton, {}, plotMenu->actionGeometry(duplicate).center());

    WAIT_UNTIL(frame()->tabCount() == 2);
    PlotWindow* copy = frame()->currentPlotWindow();
    ASSERT_NE(copy, source);
    WAIT_UNTIL(copy->state().hasVisibleSeries());
    WAIT_UNTIL(m_viewer->focusedPlotWindow() == copy);
    // The copy shows the same series, but its undo stack is empty, so both actions are off with
    // bare titles.
    EXPECT_EQ(copy->state().undoStack().count(), 0);
    EXPECT_EQ(action(MenuCommand::undo)->text(), u"Undo"_s);
    EXPECT_FALSE(action(MenuCommand::undo)->isEnabled());
    EXPECT_EQ(action(MenuCommand::redo)->text(), u"Redo"_s);
    EXPECT_FALSE(action(MenuCommand::redo)->isEnabled());
    // Ctrl+Z in the copy leaves the source's history alone.
    QTest::keyClick(frame(), Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_TRUE(source->state().undoStack().canRedo());
    EXPECT_TRUE(copy->state().hasLoadedSeries());

    QTabBar* tabs = frame()->tabWidget()->tabBar();
    // Clicking tab 0 focuses the source again, and Redo names its step. Tab 1 turns Redo off
    // again.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    WAIT_UNTIL(m_viewer->focusedPlotWindow() == source);
    EXPECT_EQ(action(MenuCommand::redo)->text(), u"Redo Clear All"_s);
    EXPECT_TRUE(action(MenuCommand::redo)->isEnabled());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    WAIT_UNTIL(m_viewer->focusedPlotWindow() == copy);
    EXPECT_FALSE(action(MenuCommand::redo)->isEnabled());
}

// After three recorded steps the History window lists the focused window's steps under its title.
// Clicking a row moves the stack to that step, and Ctrl+Z in the list undoes the window's next
// step. The list follows focus to a new tab and back, and empties with About in front.
TEST_F(EditMenuTest, TheHistoryWindowListsTheFocusedWindowsStepsAndGoesToAClickedOne) {
    PlotWindow* window = m_viewer->focusedPlotWindow();
    PlotWindowState& state = window->state();
    loadTwoSpectra(state);
    const QUuid first = state.seriesStore().series()[0].id;
    const SeriesColor firstColor = state.seriesStore().series()[0].color;
    const SeriesColor picked = SeriesColor::rgb(0xb5523b);
    // recordUndoStep wraps the edits made in the lambda into one named step, which appears as a
    // single row.
    state.recordUndoStep(u"Recolour"_s, [&] { state.seriesStore().setColor({first}, picked); });
    // An ampersand in a step's name is shown as written, never taken for a mnemonic.
    state.recordUndoStep(u"Scale & Shift"_s, [&] { state.seriesStore().setShifts({first}, 3.0, 0.0); });
    chooseFromMenu(frame(), u"Series"_s, MenuCommand::clearAll);
    WAIT_UNTIL(!state.hasLoadedSeries());

    chooseFromMenu(frame(), u"Edit"_s, MenuCommand::history);
    WAIT_UNTIL(m_viewer->historyWindow() != nullptr && m_viewer->historyWindow()->isVisible());
    HistoryWindow* history = m_viewer->historyWindow();
    EXPECT_EQ(history->windowTitle(), u"History"_s);
    EXPECT_EQ(history->accessibleName(), u"History"_s);
    // The list must carry some accessible name, whatever its wording.
    EXPECT_FALSE(history->stepList()->accessibleName().isEmpty());
    const QString clearedTitle = window->windowTitle();
    EXPECT_EQ(history->heading()->text(), clearedTitle);
    QUndoView* steps = history->stepList();
    // Whatever loading the files left in the history comes before the three steps made here.
    const QStringList rows = rowTexts(steps);
    // At least the loading step plus the three made here.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows.front(), u"Opened"_s);
    EXPECT_EQ(rows.mid(rows.size() - 3), (QStringList{u"Recolour"_s, u"Scale & Shift"_s, u"Clear All"_s}));
    // For rows Opened, Recolour, Scale & Shift and Clear All, the size is 4 and recolourRow is 1.
    const int recolourRow = static_cast<int>(rows.size()) - 3;

    activate(history);
    // The window stays just after Recolour: Scale & Shift and Clear All are undone, so the series
    // are back with the picked colour but an x shift of 0.
    clickRow(steps, recolourRow);
    WAIT_UNTIL(state.hasLoadedSeries());
    ASSERT_EQ(state.seriesStore().series().size(), std::size_t{2});
    // The heading keeps up with the window's title, which names the series again.
    WAIT_UNTIL(window->windowTitle() != clearedTitle);
    WAIT_UNTIL_EQ(history->heading()->text(), window->windowTitle());
    EXPECT_EQ(state.seriesStore().series()[0].color, picked);
    EXPECT_EQ(state.seriesStore().series()[0].xShift, 0.0);
    EXPECT_EQ(action(MenuCommand::undo)->text(), u"Undo Recolour"_s);
    EXPECT_EQ(action(MenuCommand::redo)->iconText(), u"Redo Scale & Shift"_s);
    // The History window is in front, yet the plot window stays the one its list shows and Ctrl+Z acts on.
    EXPECT_EQ(m_viewer->focusedPlotWindow(), window);
    // Sent to the list widget itself, Ctrl+Z still undoes the window's step, Recolour, and the
    // list's current row moves up with it.
    QTest::keyClick(steps, Qt::Key_Z, Qt::ControlModifier);
    WAIT_UNTIL(state.seriesStore().series()[0].color == firstColor);
    EXPECT_EQ(steps->selectionModel()->currentIndex().row(), recolourRow - 1);

    // Clicking the last row redoes every step up to Clear All.
    clickRow(steps, static_cast<int>(rows.size()) - 1);
    WAIT_UNTIL(!state.hasLoadedSeries());

    // A new tab has its own, empty history; going back to the first tab lists its steps again.
    activate(frame());
    // Ctrl+T opens a new tab in the same frame, and that tab becomes the focused plot window.
    QTest::keyClick(frame(), Qt::Key_T, Qt::ControlModifier);
    WAIT_UNTIL(frame()->tabCount() == 2);
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != window);
    // The list switches to the new tab's stack, which holds only its opening step.
    WAIT_UNTIL_EQ(rowTexts(steps), QStringList{u"Opened"_s});
    EXPECT_EQ(history->heading()->text(), m_viewer->focusedPlotWindow()->windowTitle());
    QTabBar* tabs = frame()->tabWidget()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    WAIT_UNTIL(m_viewer->focusedPlotWindow() == window);
    WAIT_UNTIL_EQ(rowTexts(steps), rows);
    EXPECT_EQ(history->heading()->text(), window->windowTitle());

    // With About in front no plot window is focused, and the list is empty.
    m_viewer->showAbout();
    WAIT_UNTIL(QApplication::activeWindow() == m_viewer->aboutWindow());
    // With no plot window focused the list empties, and the heading no longer shows the plot
    // window's title.
    WAIT_UNTIL(rowTexts(steps).isEmpty());
    EXPECT_NE(history->heading()->text(), window->windowTitle());
}

// A text field with the keyboard focus takes Ctrl+Z and Ctrl+Shift+Z for its own typing: the
// window's history must not move underneath it.
TEST_F(EditMenuTest, CtrlZInATextFieldUndoesTheFieldsOwnTyping) {
    // Three fields are tested in turn. In each, Ctrl+Z and Ctrl+Shift+Z undo and redo the field's
    // own typing while the window's stack stays at or above its earlier index. A spin box that
    // only steps, by contrast, passes Ctrl+Z on to the window.
    PlotWindow* window = m_viewer->focusedPlotWindow();
    PlotWindowState& state = window->state();
    loadTwoSpectra(state);
    const QUuid first = state.seriesStore().series()[0].id;
    state.recordUndoStep(u"Recolour"_s,
                         [&] { state.seriesStore().setColor({first}, SeriesColor::rgb(0x406080)); });
    ASSERT_EQ(action(MenuCommand::undo)->text(), u"Undo Recolour"_s);
    // The chart title field sits in the chart settings, shown from the toolbar.
    QTest::mouseClick(frame()->inspectorButton(), Qt::LeftButton);
    WAIT_UNTIL(window->content().isChartSettingsInspectorPresented());

    // Returns the first line edit or spin box among the frame's descendants whose accessible name
    // matches, or null if there is none.
    const auto fieldNamed = [&](const QString& name) -> QWidget* {
        for (QWidget* candidate : frame()->findChildren<QWidget*>()) {
            if (candidate->accessibleName() == name &&
                (qobject_cast<QLineEdit*>(candidate) != nullptr ||
                 qobject_cast<QAbstractSpinBox*>(candidate) != nullptr)) {
                return candidate;
            }
        }
        return nullptr;
    };
    for (const QString& name : {u"Chart title"_s, u"X shift (Å)"_s, u"Value"_s}) {
        SCOPED_TRACE(name.toStdString());
        // Each of these fields must be a QLineEdit. A spin box with that name would cast to null
        // and fail the assert.
        auto* field = qobject_cast<QLineEdit*>(fieldNamed(name));
        ASSERT_NE(field, nullptr);
        WAIT_UNTIL(field->isVisible() && field->isEnabled());
        field->setFocus(Qt::OtherFocusReason);
        WAIT_UNTIL(field->hasFocus());
        const QString original = field->text();
        // Typing into a field that edits the window (the chart title) records its own step, which
        // the field's Ctrl+Z may take back with the text; the steps made before must stay.
        const int indexBeforeTyping = state.undoStack().index();
        // Ctrl+A selects everything, so typing "12" replaces the whole text and gives something to
        // undo.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, u"12"_s);
        const QString typed = field->text();
        ASSERT_NE(typed, original);

        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), original);
        // The index may stay or rise, since the title field records its own step, but it must
        // never drop below where it stood before typing.
        EXPECT_GE(state.undoStack().index(), indexBeforeTyping) << "the window's history went back";
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(field->text(), typed);
        EXPECT_GE(state.undoStack().index(), indexBeforeTyping);
        // The Recolour step made before is still applied after all the fields' undo and redo.
        EXPECT_EQ(state.seriesStore().series()[0].color, SeriesColor::rgb(0x406080));
    }

    // A spin box that only steps has no typing of its own to take back: there Ctrl+Z is the window's.
    auto* stepper = qobject_cast<QAbstractSpinBox*>(fieldNamed(u"X Range"_s));
    ASSERT_NE(stepper, nullptr);
    stepper->setFocus(Qt::OtherFocusReason);
    WAIT_UNTIL(stepper->hasFocus());
    const int indexBefore = state.undoStack().index();
    QTest::keyClick(stepper, Qt::Key_Z, Qt::ControlModifier);
    WAIT_UNTIL(state.undoStack().index() == indexBefore - 1);
}

} // namespace
