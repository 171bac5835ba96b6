// The keyboard path through a whole plot window: Tab moves from control to control through the
// sidebar, the plot area and the inspector and comes back, the tables keep the arrow keys, and
// every control shows that it has the focus in each appearance.

#include "ui/ContentView.h"

#include "ContentViewFixture.h"
#include "platform/AppearanceSettings.h"
#include "platform/ApplicationAppearance.h"
#include "plotview/PlotCanvasWidget.h"
#include "support/WaitUntil.h"
#include "ui/ChartSettingsView.h"
#include "ui/SeriesSidebarView.h"
#include "windows/ChartSettingsInspectorPreference.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// Builds a two-column text spectrum with one "wavelength intensity" line every 2 units, from first
// to last inclusive; 4000..7000 gives 1501 lines. The three imported files differ only in
// intensity.
QByteArray textSpectrum(int first, int last, double intensity) {
    QByteArray text;
    for (int wavelength = first; wavelength <= last; wavelength += 2) {
        text += QByteArray::number(wavelength) + ' ' + QByteArray::number(intensity) + '\n';
    }
    return text;
}

// Labels a widget for failure messages with its class name plus its accessible name, falling back
// to its "text" property; null prints as (nothing).
std::string describe(const QWidget* widget) {
    if (!widget) {
        return "(nothing)";
    }
    QString name = widget->accessibleName();
    if (name.isEmpty()) {
        name = widget->property("text").toString();
    }
    return std::string(widget->metaObject()->className()) + " '" + name.toStdString() + "'";
}

// Declared left to right, so comparing the underlying ints tells whether Tab moved back to an
// earlier column.
enum class Column { sidebar, plot, inspector, elsewhere };

class WindowFocusTest : public windowtest::ContentViewFixture {
protected:
    void SetUp() override {
        ContentViewFixture::SetUp();
        // The inspector preference is set before the view is shown so that the inspector is
        // presented, and the window is made active so key presses move the focus.
        ChartSettingsInspectorPreference::shared().setPresented(true);
        showContentView(QSize(1400, 900));
        ASSERT_FALSE(HasFatalFailure());
        QApplication::setActiveWindow(m_view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths << windowtest::writeFile(m_root, QStringLiteral("s%1.txt").arg(i),
                                           textSpectrum(4000, 7000, 1.0 + i));
        }
        // Three series give the table rows to move through with the arrow keys; the test then
        // waits until both the canvas and the table are visible.
        m_view->handleImport(paths);
        ASSERT_FALSE(m_view->errorMessage().has_value());
        WAIT_UNTIL(m_view->canvas() && m_view->canvas()->isVisible() && seriesTable() &&
                   seriesTable()->isVisible());
        ASSERT_TRUE(m_view->chartSettingsInspector() && m_view->chartSettingsInspector()->isVisible());
    }

    // Resets the shared preference and removes its stored key so later tests do not start with the
    // inspector presented.
    void TearDown() override {
        ContentViewFixture::TearDown();
        ChartSettingsInspectorPreference::shared().setPresented(false);
        QSettings().remove(ChartSettingsInspectorPreference::settingsKey());
    }

    // Returns the sidebar table whose accessible name is "Series", or null if there is none.
    QTableView* seriesTable() const {
        for (auto* table : m_view->seriesSidebar()->findChildren<QTableView*>()) {
            if (table->accessibleName() == QStringLiteral("Series")) {
                return table;
            }
        }
        return nullptr;
    }

    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : seriesTable()->selectionModel()->selectedRows()) {
            rows.push_back(index.row());
        }
        // Sorted so comparisons do not depend on the order the selection model reports.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    /// Sends Tab (or Shift+Backtab, as X sends Shift+Tab) to the focused widget, as a user would.
    static void pressTab(bool forward = true) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (forward) {
            QTest::keyClick(focused, Qt::Key_Tab);
        } else {
            QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
        }
    }

    void focusSeriesTableByKeyboard() {
        // TabFocusReason gives the table focus as if it were reached by keyboard, and the wait
        // makes sure the focus change has landed before the next key.
        seriesTable()->setFocus(Qt::TabFocusReason);
        WAIT_UNTIL(QApplication::focusWidget() == seriesTable());
    }

    /// The widgets Tab visits from the series table until the focus is back on it (at most `limit`
    /// presses); the table itself comes last.
    std::vector<QWidget*> tabChain(bool forward, int limit = 200) {
        std::vector<QWidget*> chain;
        focusSeriesTableByKeyboard();
        // Stops on returning to the table or when focus is lost, with nullptr then as the last
        // entry; otherwise limit caps a cycle that never closes.
        for (int press = 0; press < limit; ++press) {
            pressTab(forward);
            QWidget* focused = QApplication::focusWidget();
            chain.push_back(focused);
            if (focused == seriesTable() || focused == nullptr) {
                break;
            }
        }
        return chain;
    }

    Column columnOf(const QWidget* widget) const {
        if (m_view->seriesSidebar()->isAncestorOf(widget)) {
            return Column::sidebar;
        }
        if (m_view->chartSettingsInspector()->isAncestorOf(widget)) {
            return Column::inspector;
        }
        // Anything under the canvas's parent also counts as plot area, so controls placed beside
        // the canvas are grouped with it.
        if (widget == m_view->canvas() || m_view->canvas()->isAncestorOf(widget) ||
            m_view->canvas()->parentWidget()->isAncestorOf(widget)) {
            return Column::plot;
        }
        return Column::elsewhere;
    }
};

// Up and Down move the selected row inside the table while Tab leaves it. The selection, row 1
// after Down, Down, Up, survives leaving and coming back.
TEST_F(WindowFocusTest, TabLeavesTheSeriesTableAndArrowKeysMoveInsideIt) {
    focusSeriesTableByKeyboard();
    ASSERT_EQ(selectedRows(), std::vector<int>{0});

    QTest::keyClick(seriesTable(), Qt::Key_Down);
    EXPECT_EQ(selectedRows(), std::vector<int>{1}) << "Down selects the next series";
    QTest::keyClick(seriesTable(), Qt::Key_Down);
    QTest::keyClick(seriesTable(), Qt::Key_Up);
    EXPECT_EQ(selectedRows(), std::vector<int>{1}) << "Up selects the previous series";

    pressTab();
    QWidget* next = QApplication::focusWidget();
    EXPECT_NE(next, seriesTable()) << "one Tab leaves the table";
    EXPECT_FALSE(seriesTable()->isAncestorOf(next));
    EXPECT_EQ(selectedRows(), std::vector<int>{1}) << "leaving the table keeps the selection";

    pressTab(false);
    EXPECT_EQ(QApplication::focusWidget(), seriesTable())
        << "Shift+Tab comes back; now on " << describe(QApplication::focusWidget());
    EXPECT_EQ(selectedRows(), std::vector<int>{1}) << "coming back keeps the selection";
}

TEST_F(WindowFocusTest, TabRunsThroughSidebarPlotAreaAndInspectorInReadingOrderAndComesBack) {
    const std::vector<QWidget*> chain = tabChain(true);
    ASSERT_FALSE(chain.empty());
    ASSERT_EQ(chain.back(), seriesTable()) << "Tab never came back to the series table within "
                                           << chain.size() << " presses; last on " << describe(chain.back());
    std::string visited;
    for (QWidget* widget : chain) {
        visited += "\n  " + describe(widget);
    }
    SCOPED_TRACE("Tab order:" + visited);

    // A sorted copy with no adjacent equal pair proves no widget appears twice, so the table shows
    // up only as the final entry.
    std::vector<QWidget*> unique(chain.begin(), chain.end());
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end()) << "a control is visited twice";

    // Around the cycle the columns run left to right exactly once: one wrap from the last column
    // back to the first.
    int wraps = 0;
    bool sawInspector = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const Column column = columnOf(chain[i]);
        ASSERT_NE(column, Column::elsewhere) << describe(chain[i]) << " belongs to no column";
        sawInspector = sawInspector || column == Column::inspector;
        const Column next = columnOf(chain[(i + 1) % chain.size()]);
        wraps += int(next) < int(column) ? 1 : 0;
        EXPECT_TRUE(chain[i]->isVisible() && chain[i]->isEnabled()) << describe(chain[i]);
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_TRUE(sawInspector) << "the inspector's controls are reachable";

    // Within a column each next stop is below the last, or beside it to the right on the same row.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        QWidget* from = chain[i];
        QWidget* to = chain[i + 1];
        if (columnOf(from) != columnOf(to)) {
            continue;
        }
        const QRect a(from->mapTo(m_view.get(), QPoint(0, 0)), from->size());
        const QRect b(to->mapTo(m_view.get(), QPoint(0, 0)), to->size());
        // Below means the next top is at or under the previous centre; beside means the two
        // overlap vertically and the next starts at or right of the previous centre.
        const bool below = b.top() >= a.center().y();
        const bool besideToTheRight =
            b.top() < a.bottom() && a.top() < b.bottom() && b.left() >= a.center().x();
        EXPECT_TRUE(below || besideToTheRight) << describe(from) << " -> " << describe(to);
    }

    // Shift+Tab walks the same cycle backwards.
    const std::vector<QWidget*> backwards = tabChain(false);
    // For a forward chain A, B, C, T, the expected backward chain is C, B, A, T: the forward chain
    // reversed without its final table, then the table.
    std::vector<QWidget*> reversed(chain.rbegin() + 1, chain.rend());
    reversed.push_back(seriesTable());
    EXPECT_EQ(backwards, reversed);
}

// A control shows its focus when what is drawn in and just around it changes visibly as Tab reaches
// it: at least as many changed pixels as a quarter of its outline (a ring, an outline, a frame
// around its text).
TEST_F(WindowFocusTest, EveryControlShowsItsFocusInEachAppearance) {
    // Appearance settings go to an ini file in a temporary folder, so switching schemes writes
    // only there.
    QTemporaryDir settingsFolder;
    ASSERT_TRUE(settingsFolder.isValid());
    AppearanceSettings settings(
        std::make_unique<QSettings>(settingsFolder.filePath(QStringLiteral("a.ini")), QSettings::IniFormat));
    ApplicationAppearance appearance(settings);
    struct Scheme {
        std::string name;
        ColorScheme scheme;
    };
    for (const Scheme& scheme : {Scheme{"light", ColorScheme::light}, Scheme{"dark", ColorScheme::dark},
                                 Scheme{"system", ColorScheme::followSystem}}) {
        SCOPED_TRACE(scheme.name);
        appearance.apply(scheme.scheme);
        const std::vector<QWidget*> chain = tabChain(true);
        ASSERT_EQ(chain.back(), seriesTable());
        // The plot draws its own focus frame; it is checked with the plot.
        std::vector<QWidget*> controls;
        for (QWidget* widget : chain) {
            if (columnOf(widget) != Column::plot) {
                controls.push_back(widget);
            }
        }

        const auto grabAround = [&](QWidget* widget) {
            // Grabs the widget plus 3 pixels on each side so a ring drawn just outside it is
            // included. RGB32 lets pixels from both grabs be compared directly.
            const QRect area(widget->mapTo(m_view.get(), QPoint(-3, -3)), widget->size() + QSize(6, 6));
            return m_view->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Unfocused pictures with no control focused at all, so no neighbour's indicator is in them.
        QApplication::focusWidget()->clearFocus();
        WAIT_UNTIL(QApplication::focusWidget() == nullptr ||
                   !m_view->isAncestorOf(QApplication::focusWidget()));
        std::vector<QImage> unfocused;
        for (QWidget* widget : controls) {
            unfocused.push_back(grabAround(widget));
        }
        focusSeriesTableByKeyboard();
        // Presses Tab once per chain entry and compares each focused non-plot control with its
        // unfocused picture.
        for (std::size_t visited = 0; visited < chain.size(); ++visited) {
            pressTab();
            QWidget* focused = QApplication::focusWidget();
            const auto found = std::find(controls.begin(), controls.end(), focused);
            if (found == controls.end()) {
                continue;
            }
            const QImage before = unfocused[std::size_t(found - controls.begin())];
            const QImage after = grabAround(focused);
            ASSERT_EQ(before.size(), after.size());
            int changed = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    const QRgb a = before.pixel(x, y);
                    const QRgb b = after.pixel(x, y);
                    // A pixel counts only when some channel moves by more than 32 of 255, so small
                    // shifts in shading do not add up.
                    const int difference =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                    changed += difference > 32 ? 1 : 0;
                }
            }
            // Half of width plus height is a quarter of the perimeter; a 100×20 button needs at
            // least 60 changed pixels.
            const int quarterOutline = (focused->width() + focused->height()) / 2;
            EXPECT_GE(changed, quarterOutline) << describe(focused) << " shows no visible focus";
        }
    }
}

} // namespace
