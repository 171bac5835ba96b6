// Every undoable change made through a real window's widgets (sidebar buttons, table check boxes,
// typed fields, the velocity group, the plot menu, the Measurements panel) becomes one step of the
// window's history, which undo and redo take back and forth.

#include "PlotPointerActions.h"

#include "support/WaitUntil.h"
#include "ui/ChartSettingsView.h"
#include "ui/ContentView.h"
#include "ui/MeasurementsPanel.h"
#include "ui/SeriesColorPanel.h"
#include "ui/SeriesSidebarView.h"
#include "ui/VelocityPlotGroup.h"
#include "windows/ChartSettingsInspectorPreference.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotTitles.h"
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/WindowStateFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace halvane;

namespace {

/// A text spectrum from `first` to `last` Å in steps of 0.5 Å around `level`, with an absorption
/// line at 5050 Å so that a measurement there succeeds.
QByteArray textSpectrum(int first, int last, double level) {
    QByteArray text;
    for (double wavelength = first; wavelength <= last; wavelength += 0.5) {
        // A Gaussian dip of half the level, 3 Å wide: at 5050 Å the flux is 0.5 × level; at 5056 Å
        // the exponent is (6/3)² = 4 and exp(−4) ≈ 0.018, so the dip is only about 0.009 × level.
        // Far from 5050 Å the flux sits at `level`.
        const double dip = 0.5 * level * std::exp(-std::pow((wavelength - 5050.0) / 3.0, 2.0));
        // Each line is "wavelength flux", with the wavelength at one decimal and the flux to 12
        // significant digits; 4800 to 5100 in steps of 0.5 gives 601 lines, and the end is reached
        // exactly because 0.5 steps are exact in binary.
        text +=
            QByteArray::number(wavelength, 'f', 1) + ' ' + QByteArray::number(level - dip, 'g', 12) + '\n';
    }
    return text;
}

// Returns the first descendant of type T whose accessible name or, for buttons, visible text
// equals `name`, or nullptr if there is none; when several match, the order of findChildren
// decides which one wins.
template <typename T> T* childNamed(QWidget* root, const QString& name) {
    for (T* child : root->findChildren<T*>()) {
        // qobject_cast gives null for anything that is not a button, so only buttons are also
        // matched by their text.
        const auto* button = qobject_cast<QAbstractButton*>(child);
        if (child->accessibleName() == name || (button && button->text() == name)) {
            return child;
        }
    }
    return nullptr;
}

/// Where a click switches the check box of `index`'s cell.
QPoint checkBoxCentre(QTableView* view, const QModelIndex& index) {
    // Builds the same style option a check-box cell is painted with, so the point lands on the
    // indicator itself; a click at the cell centre would only select the row.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    // Without this flag the style has no check indicator to place, and the rectangle it returns
    // would not mark the box.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
}

class ContentViewUndoTest : public windowtest::WindowStateFixture {
protected:
    void SetUp() override {
        WindowStateFixture::SetUp();
        // Removing the inspector preference makes each test start with the inspector in its
        // default state, not one left behind by an earlier test.
        QSettings().remove(ChartSettingsInspectorPreference::settingsKey());
        m_state = makeState();
        // Seeds the view would open in new windows are only recorded in m_openedSeeds, so no
        // second window appears during a test.
        m_view = std::make_unique<ContentView>(
            *m_state, m_coordinator, m_snapshotStore,
            [this](const PlotWindowSeed& seed) { m_openedSeeds.push_back(seed); });
        // A fixed window size keeps the sidebar, table and plot geometry the same on every run,
        // since the tests click at computed widget coordinates.
        m_view->resize(1400, 900);
        m_view->show();
        // Clicks and key presses sent before the window is exposed can be lost, so the setup fails
        // here rather than in a later step.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void TearDown() override {
        // Closes any popup still open, such as the context menu from the colour test, so it does
        // not outlive the view it belongs to.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        // The view is destroyed before the preference key is removed, so whatever it stored while
        // open is not seen by the next test.
        m_view.reset();
        QSettings().remove(ChartSettingsInspectorPreference::settingsKey());
    }

    /// Opens the files in the window as a drop or the open dialog does, and waits for the plot.
    void load(const std::vector<std::pair<QString, QByteArray>>& files) {
        QStringList paths;
        for (const auto& [name, bytes] : files) {
            // Each file is written under the fixture's m_root first, so the import reads real
            // paths, as a drop or the open dialog would supply.
            paths << windowtest::writeFile(m_root, name, bytes);
        }
        m_view->handleImport(paths);
        // Reads finish in the background; only once the coordinator is idle have the files reached
        // the window.
        WAIT_UNTIL(m_coordinator.reads().isIdle());
        // Pointer actions need both a plot frame and the hover overlay, so the helper waits for
        // both before returning.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_view->canvas()->plotFrame().has_value() && m_view->canvas()->hoverOverlay() != nullptr;
        }));
    }

    // Two spectra of the same shape, at levels 1 and 4, give two series in a fixed order: row 0 is
    // a.txt and row 1 is b.txt.
    void loadPair() {
        load({{QStringLiteral("a.txt"), textSpectrum(4800, 5100, 1.0)},
              {QStringLiteral("b.txt"), textSpectrum(4800, 5100, 4.0)}});
    }

    QUndoStack& stack() { return m_state->undoStack(); }

    /// Performs `action` through the widgets and checks that it made exactly one step named
    /// `stepText`, which undo takes back to the state before and redo forward to the state after.
    void expectOneStep(const QString& stepText, const std::function<void()>& action) {
        SCOPED_TRACE(stepText.toStdString());
        // Whole edit states are compared, not single fields, so the check also catches side
        // effects that undo fails to reverse.
        const WindowEditState before = m_state->editState();
        const int count = stack().count();
        action();
        // Lets queued signals reach the state before it is read; the same is done after undo and
        // after redo.
        QCoreApplication::processEvents();
        const WindowEditState after = m_state->editState();
        // Guards the checks below: if the action changed nothing, undo and redo would trivially
        // match and the test would pass for nothing.
        ASSERT_TRUE(differInEdits(before, after)) << "the action changed nothing";
        // Exactly one new step is required, so typing into fields or selecting rows inside
        // `action` must not push steps of its own.
        ASSERT_EQ(stack().count(), count + 1);
        EXPECT_EQ(stack().undoText(), stepText);

        stack().undo();
        QCoreApplication::processEvents();
        EXPECT_FALSE(differInEdits(m_state->editState(), before)) << "undo";
        stack().redo();
        QCoreApplication::processEvents();
        EXPECT_FALSE(differInEdits(m_state->editState(), after)) << "redo";
        // Redo moves the index forward but adds nothing, so the count is back to one more than
        // before the action.
        EXPECT_EQ(stack().count(), count + 1);
    }

    QPushButton* sidebarButton(const QString& text) const {
        return childNamed<QPushButton>(m_view->seriesSidebar(), text);
    }
    QTableView* seriesTable() const {
        return childNamed<QTableView>(m_view->seriesSidebar(), QStringLiteral("Series"));
    }

    // Clicks column 1, because column 0 holds the visibility check box and a click there could
    // toggle it instead of selecting the row.
    void clickSeriesRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTableView* table = seriesTable();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                          table->visualRect(table->model()->index(row, 1)).center());
    }

    void typeInto(QLineEdit* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        // Selecting everything and pressing Backspace clears the old text, then the new text goes
        // in key by key, as a user would type it.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    void chooseFromPlotMenu(double wavelength, const QString& item) {
        windowtest::chooseFromPlotMenu(*m_view, wavelength, item);
    }

    OpenFileCoordinator m_coordinator;
    PlotWindowSnapshotStore m_snapshotStore;
    std::vector<PlotWindowSeed> m_openedSeeds;
    // m_state is declared before m_view, so even without TearDown the view is destroyed before the
    // state it refers to.
    std::unique_ptr<PlotWindowState> m_state;
    std::unique_ptr<ContentView> m_view;
};

TEST_F(ContentViewUndoTest, EachLoadedFileIsAStepAndUndoingTheOnlyOneResetsThePlot) {
    // Loading one file pushes one step, named after the file.
    load({{QStringLiteral("a.txt"), textSpectrum(4800, 5100, 1.0)}});
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Add a.txt"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_state->hasLoadedSeries());
    const QString loadedTitle = windowTitle(m_state->seriesStore().series());
    // The zoom is set on the state directly, which makes no step, so the undo below can show that
    // losing the last series clears it.
    m_state->setZoomDomain(Interval{4900.0, 5000.0});
    // The spy is created after loading, so it counts only the change caused by the undo.
    QSignalSpy loadedSpy(m_state.get(), &PlotWindowState::hasLoadedSeriesChanged);

    stack().undo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_state->seriesStore().series().empty());
    EXPECT_FALSE(m_state->hasLoadedSeries());
    EXPECT_FALSE(m_state->hasVisibleSeries());
    EXPECT_EQ(loadedSpy.count(), 1);
    EXPECT_EQ(m_state->zoomDomain(), std::nullopt) << "losing the last series resets the plot";
    EXPECT_NE(windowTitle(m_state->seriesStore().series()), loadedTitle);

    stack().redo();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_state->seriesStore().series().size(), 1U);
    EXPECT_TRUE(m_state->hasLoadedSeries());
    EXPECT_TRUE(m_state->hasVisibleSeries());
    EXPECT_EQ(windowTitle(m_state->seriesStore().series()), loadedTitle);

    // A second load is pushed on top of the redone first step, so the stack then holds two steps.
    load({{QStringLiteral("b.txt"), textSpectrum(4800, 5100, 2.0)}});
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Add b.txt"));
}

TEST_F(ContentViewUndoTest, SidebarActionsAreStepsThatUndoAndRedo) {
    loadPair();
    QTableView* table = seriesTable();
    ASSERT_NE(table, nullptr);

    expectOneStep(QStringLiteral("Hide a.txt"), [&] {
        // Row 0 is a.txt and it starts visible, so ticking its box hides it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          checkBoxCentre(table, table->model()->index(0, 0)));
    });
    EXPECT_FALSE(m_state->seriesStore().series()[0].isVisible);

    expectOneStep(QStringLiteral("Apply Shifts"), [&] {
        // The shifts apply to the selected row, b.txt; the typed values must become one step only
        // when Apply is pressed.
        clickSeriesRow(1);
        typeInto(childNamed<QLineEdit>(m_view->seriesSidebar(), QStringLiteral("X shift (Å)")),
                 QStringLiteral("2"));
        typeInto(childNamed<QLineEdit>(m_view->seriesSidebar(), QStringLiteral("Y shift")),
                 QStringLiteral("0.5"));
        QTest::mouseClick(sidebarButton(QStringLiteral("Apply")), Qt::LeftButton);
    });
    // The typed "2" becomes an X shift of exactly 2.0 Å.
    EXPECT_EQ(m_state->seriesStore().series()[1].xShift, 2.0);

    expectOneStep(QStringLiteral("Reset All Shifts"),
                  [&] { QTest::mouseClick(sidebarButton(QStringLiteral("Reset All")), Qt::LeftButton); });

    expectOneStep(QStringLiteral("Auto Shifts"), [&] {
        clickSeriesRow(0);
        // Ctrl-click adds b.txt to the selection, so Auto works on both rows.
        clickSeriesRow(1, Qt::ControlModifier);
        typeInto(childNamed<QLineEdit>(m_view->seriesSidebar(), QStringLiteral("X shift (Å)")),
                 QStringLiteral("0"));
        typeInto(childNamed<QLineEdit>(m_view->seriesSidebar(), QStringLiteral("Y shift")),
                 QStringLiteral("1"));
        QTest::mouseClick(sidebarButton(QStringLiteral("Auto")), Qt::LeftButton);
    });

    expectOneStep(QStringLiteral("Normalise"), [&] {
        // The drag selects 4900–4950 Å, and the menu is opened at 4925 Å, inside that range.
        windowtest::dragAcrossPlot(*m_view, 4900.0, 4950.0);
        chooseFromPlotMenu(4925.0, QStringLiteral("Normalise"));
    });

    expectOneStep(QStringLiteral("Remove Series"), [&] {
        // Selects a.txt only, so exactly one of the two series is left.
        clickSeriesRow(0);
        QTest::mouseClick(sidebarButton(QStringLiteral("Clear Selected")), Qt::LeftButton);
    });
    EXPECT_EQ(m_state->seriesStore().series().size(), 1U);
}

TEST_F(ContentViewUndoTest, ColourPicksInOneOpeningOfThePanelAreOneStep) {
    loadPair();
    const SeriesColor original = m_state->seriesStore().series()[1].color;
    const auto pickColourFor = [&](int row, const std::vector<QColor>& colours) {
        QTableView* table = seriesTable();
        const QPoint cell = table->visualRect(table->model()->index(row, 1)).center();
        // The right click goes to the window at the cell's position mapped into view coordinates,
        // which is how a real click reaches the table.
        QTest::mouseClick(m_view->windowHandle(), Qt::RightButton, {},
                          table->viewport()->mapTo(m_view.get(), cell));
        QMenu* menu = nullptr;
        WAIT_UNTIL((menu = m_view->seriesSidebar()->openContextMenu()) != nullptr && menu->isVisible());
        // Chooses the first menu item and activates it with Return, which opens the shared colour
        // panel.
        menu->setActiveAction(menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);
        WAIT_UNTIL(sharedColorPanel()->isVisible());
        for (const QColor& colour : colours) {
            // Each colour set while the panel stays open must merge into the step the first one
            // made.
            sharedColorPanel()->setCurrentColor(colour);
        }
    };
    const int stepsBefore = stack().count();

    pickColourFor(1, {QColor(10, 20, 30), QColor(200, 100, 50)});
    // The last pick wins: QColor(200, 100, 50) is 0xC8, 0x64, 0x32, that is 0xC86432.
    EXPECT_EQ(m_state->seriesStore().series()[1].color, SeriesColor::rgb(0xC86432));
    EXPECT_EQ(stack().count(), stepsBefore + 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Change Colour"));
    pickColourFor(1, {QColor(1, 2, 3)});
    EXPECT_EQ(stack().count(), stepsBefore + 2) << "opening the panel again starts a new step";

    stack().undo();
    // The first undo takes back only the second opening's pick, leaving the colour from the first
    // opening.
    EXPECT_EQ(m_state->seriesStore().series()[1].color, SeriesColor::rgb(0xC86432));
    stack().undo();
    EXPECT_EQ(m_state->seriesStore().series()[1].color, original);
    // The panel is shared, so it is hidden here to keep it from showing in later tests.
    sharedColorPanel()->hide();
}

TEST_F(ContentViewUndoTest, ClearAllUndoRestoresTheSeriesWithTheirColoursAndShifts) {
    loadPair();
    const QUuid first = m_state->seriesStore().series()[0].id;
    // Colour and shifts are set on the store directly, making no steps, so that Clear All has
    // edits to carry through undo.
    m_state->seriesStore().setColor({first}, SeriesColor::rgb(0x336699));
    m_state->seriesStore().setShifts({first}, 3.0, 0.75);
    QCoreApplication::processEvents();
    const std::vector<SeriesEntry> before = m_state->seriesStore().series();

    QTest::mouseClick(sidebarButton(QStringLiteral("Clear All")), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_state->seriesStore().series().empty());
    EXPECT_EQ(stack().undoText(), QStringLiteral("Clear All"));

    stack().undo();
    QCoreApplication::processEvents();
    const std::vector<SeriesEntry>& restored = m_state->seriesStore().series();
    ASSERT_EQ(restored.size(), 2U);
    // Beyond the checks below, every restored series must match its edits from before Clear All.
    EXPECT_TRUE(sameSeriesEdits(restored, before));
    EXPECT_EQ(restored[0].color, SeriesColor::rgb(0x336699));
    EXPECT_EQ(restored[0].xShift, 3.0);
    EXPECT_EQ(restored[0].yShift, 0.75);
    EXPECT_TRUE(m_state->hasLoadedSeries());
    // Undo must refresh the sidebar too, not only the store.
    EXPECT_EQ(seriesTable()->model()->rowCount(), 2) << "the sidebar shows them again";

    stack().redo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_state->seriesStore().series().empty());
    EXPECT_FALSE(m_state->hasLoadedSeries());
}

TEST_F(ContentViewUndoTest, InspectorAndPlotMenuLineEditsAreSteps) {
    load({{QStringLiteral("a.txt"), textSpectrum(4800, 5100, 1.0)}});
    m_view->setChartSettingsInspectorPresented(true);
    ChartSettingsView* inspector = m_view->chartSettingsInspector();
    auto* lines = childNamed<QTableView>(inspector, QStringLiteral("Spectral lines"));
    ASSERT_NE(lines, nullptr);

    expectOneStep(QStringLiteral("Show Line"), [&] {
        // Ticks the first spectral line in the inspector's table, using the same indicator point
        // as the series table.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          checkBoxCentre(lines, lines->model()->index(0, 0)));
    });
    expectOneStep(QStringLiteral("Clear All Annotations"), [&] {
        QTest::mouseClick(childNamed<QPushButton>(inspector, QStringLiteral("Clear All Annotations")),
                          Qt::LeftButton);
    });
    expectOneStep(QStringLiteral("Annotate Range"), [&] {
        windowtest::dragAcrossPlot(*m_view, 4850.0, 4870.0); // H-beta at 4861.363 Å
        chooseFromPlotMenu(4860.0, QStringLiteral("Annotate"));
    });
    expectOneStep(QStringLiteral("Clear All Annotations"),
                  [&] { chooseFromPlotMenu(4820.0, QStringLiteral("Clear All Annotations")); });

    // Typing a title is one step however many keys it takes; Return ends it.
    auto* title = childNamed<QLineEdit>(inspector, QStringLiteral("Chart title"));
    const int stepsBeforeTyping = stack().count();
    // Typing several keys into the title field must give one step.
    typeInto(title, QStringLiteral("Vega"));
    EXPECT_EQ(stack().count(), stepsBeforeTyping + 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Change Chart Title"));
    // Return ends the edit, so the later keys start a second step and the undo history splits at
    // "Vega".
    QTest::keyClick(title, Qt::Key_Return);
    QTest::keyClicks(title, QStringLiteral(" A"));
    EXPECT_EQ(stack().count(), stepsBeforeTyping + 2) << "Return ended the first edit";
    EXPECT_EQ(m_state->chartSettingsStore().customChartTitle(), QStringLiteral("Vega A"));
    stack().undo();
    EXPECT_EQ(m_state->chartSettingsStore().customChartTitle(), QStringLiteral("Vega"));
    // Undo must update the field, not only the stored title.
    EXPECT_EQ(title->text(), QStringLiteral("Vega")) << "the field shows the undone title";
    stack().undo();
    // The second undo goes back to the empty title from before any typing.
    EXPECT_EQ(m_state->chartSettingsStore().customChartTitle(), QString());
    stack().redo();
    stack().redo();
    EXPECT_EQ(m_state->chartSettingsStore().customChartTitle(), QStringLiteral("Vega A"));

    auto* yLabel = childNamed<QComboBox>(inspector, QStringLiteral("Y Axis label"));
    ASSERT_NE(yLabel, nullptr);
    expectOneStep(QStringLiteral("Change Y Axis Label"), [&] {
        yLabel->setFocus();
        // Down moves the combo box to the option after the current one, so the label changes
        // without opening the popup.
        QTest::keyClick(yLabel, Qt::Key_Down);
    });
    EXPECT_NE(m_state->chartSettingsStore().yAxisLabelOption(), YAxisLabelOption::relativeIntensity);
}

TEST_F(ContentViewUndoTest, VelocityCreateWithOverlayAndTheOverlayOptionsAreSteps) {
    load({{QStringLiteral("h.txt"), textSpectrum(6500, 6600, 1.0)}});
    // A velocity window, as "Create" without Overlay opens it.
    m_state->setXAxisMode(PlotXAxisMode::velocity(6562.801, Interval{-500.0, 500.0}));
    m_state->setVelocityOverlays({VelocityOverlayEntry{QUuid::createUuid(), QStringLiteral("H-alpha"),
                                                       6562.801, Interval{-500.0, 500.0}}});
    QCoreApplication::processEvents();
    VelocityPlotGroup* group = m_view->seriesSidebar()->velocityGroup();
    const int stepsBefore = stack().count();
    auto* overlayBox = childNamed<QCheckBox>(group, QStringLiteral("Overlay"));
    ASSERT_NE(overlayBox, nullptr);
    // A wavelength for the next Create; like the Overlay option, it must not make a step on its
    // own.
    typeInto(childNamed<QLineEdit>(group, QStringLiteral("Wavelength")), QStringLiteral("6562.801"));
    if (!overlayBox->isChecked()) { // a window with overlays turns the option on itself
        QTest::mouseClick(overlayBox, Qt::LeftButton);
    }
    ASSERT_TRUE(overlayBox->isChecked());
    EXPECT_EQ(stack().count(), stepsBefore) << "an option of the next Create is no edit";

    expectOneStep(QStringLiteral("Create Velocity Plot"), [&] {
        QTest::mouseClick(childNamed<QPushButton>(group, QStringLiteral("Create")), Qt::LeftButton);
    });
    // With Overlay on, Create adds a second overlay to the existing H-alpha one instead of
    // replacing it.
    EXPECT_EQ(m_state->velocityOverlays().size(), 2U);
    stack().undo();
    EXPECT_EQ(m_state->velocityOverlays().size(), 1U);
    stack().redo();

    auto* normalise = childNamed<QCheckBox>(group, QStringLiteral("Normalise"));
    ASSERT_NE(normalise, nullptr);
    const bool wasNormalising = m_state->normaliseVelocityOverlays();
    // The step's name depends on the option's starting value, so the test reads it first.
    expectOneStep(wasNormalising ? QStringLiteral("Stop Normalising Overlays")
                                 : QStringLiteral("Normalise Overlays"),
                  [&] { QTest::mouseClick(normalise, Qt::LeftButton); });
    EXPECT_NE(m_state->normaliseVelocityOverlays(), wasNormalising);

    // The stepper's steps make one step while the user stays in it.
    auto* yShift = childNamed<QDoubleSpinBox>(group, QStringLiteral("Y Shift"));
    ASSERT_NE(yShift, nullptr);
    expectOneStep(QStringLiteral("Change Overlay Y Shift"), [&] {
        yShift->setFocus();
        // Three Up presses while the stepper keeps focus must merge into one step.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(yShift, Qt::Key_Up);
        }
    });
    const double shifted = m_state->velocityOverlayYShift();
    // Three presses from 0 give three single steps.
    EXPECT_NEAR(shifted, 3.0 * yShift->singleStep(), 1e-9);
    const int count = stack().count();
    stack().undo();
    // Undo returns to the starting value of 0, which is where the three presses began.
    EXPECT_EQ(m_state->velocityOverlayYShift(), 0.0);
    EXPECT_EQ(yShift->value(), 0.0) << "the stepper shows the undone value";
    stack().redo();
    EXPECT_EQ(m_state->velocityOverlayYShift(), shifted);
    // Undo and redo move through the stack without adding steps.
    EXPECT_EQ(stack().count(), count);
}

TEST_F(ContentViewUndoTest, MeasureLineAndDeleteAreSteps) {
    load({{QStringLiteral("a.txt"), textSpectrum(4800, 5100, 1.0)}});
    expectOneStep(QStringLiteral("Measure Line"), [&] {
        // The drag spans 5035–5065 Å, around the dip at 5050 Å that textSpectrum places, so the
        // measurement finds a line.
        windowtest::dragAcrossPlot(*m_view, 5035.0, 5065.0);
        chooseFromPlotMenu(5050.0, QStringLiteral("Measure Line"));
    });
    ASSERT_EQ(m_state->measurementRows().size(), 1U);

    QTableView* rows = m_view->measurementsPanel()->table();
    expectOneStep(QStringLiteral("Delete Measurement"), [&] {
        // Selecting the row through column 1 gives the Delete button a row to act on.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualRect(rows->model()->index(0, 1)).center());
        QTest::mouseClick(m_view->measurementsPanel()->deleteButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(m_state->measurementRows().empty());
    stack().undo();
    ASSERT_EQ(m_state->measurementRows().size(), 1U);
    // Undo must bring the row back into the panel's table as well as into the state.
    EXPECT_EQ(rows->model()->rowCount(), 1) << "the table shows the row again";
}

} // namespace
