/*
 * Drives a content view over a generated spectrum with two lines and checks the measurements panel
 * from end to end. It covers measuring a dragged range from the plot menu, the M key or the Series
 * command; sideband windows set by shift-drags or typed fields; status messages for failures; the
 * table's sorting, copying, CSV export and deletion; and the rows carried into a duplicated tab.
 * The fixture builds the window state and the view, appends the spectrum through the series store,
 * and waits for the canvas's plot frame and hover layer, because the pointer helpers map
 * wavelengths through that frame. Each test then checks the state's rows and panel settings, the
 * table model and the chart's measurement overlay against one another.
 */
#include "ui/MeasurementsPanel.h"

#include "PlotPointerActions.h"
#include "plot/PixelResolution.h"
#include "plotview/PlotCanvasWidget.h"
#include "reduction/SpectrumReduction.h"
#include "support/WaitUntil.h"
#include "ui/ContentView.h"
#include "ui/HalvaneCommands.h"
#include "ui/MeasurementTableModel.h"
#include "windows/MeasurementFieldParsing.h"
#include "windows/MeasurementTableText.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/WindowStateFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace halvane;

namespace {

/// A Gaussian line on a flat continuum: C + A·exp(−(x − μ)²/2s²).
struct GeneratedLine {
    // The amplitude is the peak height above the continuum; a negative amplitude makes an
    // absorption line.
    double amplitude = 0.0;
    double centre = 0.0;
    double sigma = 1.0;

    // The integral of the Gaussian, A·s·√(2π). For the emission line this is 2 × 1.5 × 2.5066 ≈
    // 7.52.
    double flux() const { return amplitude * sigma * std::sqrt(2.0 * std::numbers::pi); }
    // FWHM is about 2.3548·s, so about 3.53 Å for the emission line.
    double fwhm() const { return 2.0 * std::sqrt(2.0 * std::log(2.0)) * sigma; }
};

constexpr double continuumLevel = 1.0;
// The emission line peaks at 3 over the continuum of 1; the absorption line dips to 0.5 at 6600 Å.
const GeneratedLine emission{2.0, 6562.8, 1.5};
const GeneratedLine absorption{-0.5, 6600.0, 1.0};

/// 6500–6620 Å every 0.1 Å: the continuum with both lines, noise-free.
ParsedData twoLineSpectrum() {
    PointList points;
    // i runs from 0 to 1200 inclusive, giving 1201 samples from 6500.0 to 6620.0 Å.
    for (int i = 0; i <= 1200; ++i) {
        // x is computed from the integer i rather than by adding 0.1 repeatedly, so no rounding
        // error builds up.
        const double x = 6500.0 + 0.1 * i;
        double f = continuumLevel;
        for (const GeneratedLine& line : {emission, absorption}) {
            // Both lines are added to the same continuum; far from its centre, each adds next to
            // nothing.
            f += line.amplitude * std::exp(-0.5 * std::pow((x - line.centre) / line.sigma, 2));
        }
        points.push_back(DataPoint{x, f});
    }
    // value() requires the spectrum to be finished without failure.
    return finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                          defaultMaxDisplayPoints)
        .value();
}

class MeasurementsPanelTest : public windowtest::WindowStateFixture {
protected:
    void SetUp() override {
        WindowStateFixture::SetUp();
        m_state = makeState();
        // Seeds the view asks to open are recorded, so the duplicate test can find the new tab's
        // snapshot.
        m_view = std::make_unique<ContentView>(
            *m_state, m_coordinator, m_snapshotStore,
            [this](const PlotWindowSeed& seed) { m_openedSeeds.push_back(seed); });
        m_view->resize(1400, 900);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        // The path holds markup characters, so the tests can tell whether the series name is shown
        // as written or as HTML.
        m_state->seriesStore().appendSeries(twoLineSpectrum(), QStringLiteral("/data/<b>lines&amp;.fits"));
        // The window learns that it has a visible series on the event loop.
        WAIT_UNTIL(m_state->hasVisibleSeries());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_view->canvas()->isVisible() && m_view->canvas()->plotFrame().has_value() &&
                   overlay() != nullptr;
        }));
    }

    void TearDown() override {
        // A plot menu may still be open after a test; it is closed before the view is destroyed.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        m_view.reset();
    }

    HoverOverlayWidget* overlay() const { return m_view->canvas()->hoverOverlay(); }
    MeasurementsPanel* panel() const { return m_view->measurementsPanel(); }
    QTableView* table() const { return panel()->table(); }

    QPoint pointAt(double wavelength) const { return windowtest::plotPointAt(*m_view, wavelength); }

    void drag(double fromWavelength, double toWavelength, Qt::KeyboardModifiers modifiers = {}) {
        windowtest::dragAcrossPlot(*m_view, fromWavelength, toWavelength, modifiers);
    }

    void chooseFromPlotMenu(double wavelength, const QString& item) {
        windowtest::chooseFromPlotMenu(*m_view, wavelength, item);
    }

    /// Selects a range by dragging and measures it from the plot menu.
    void measure(double fromWavelength, double toWavelength) {
        drag(fromWavelength, toWavelength);
        // The menu is opened at the middle of the selected range.
        chooseFromPlotMenu(0.5 * (fromWavelength + toWavelength), QStringLiteral("Measure Line"));
    }

    /// Types `text` into a field of the panel and presses Return.
    void type(QLineEdit* field, const QString& text) {
        // Select all and Backspace clear the field, and Return commits the typed text.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    /// Clicks the table's row at `viewRow` (extended by Ctrl with `modifiers`).
    void clickRow(int viewRow, Qt::KeyboardModifiers modifiers = {}) {
        // Clicks column 1 of the row, at the centre of its cell.
        const QRect cell = table()->visualRect(table()->model()->index(viewRow, 1));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    QString cell(int viewRow, MeasurementColumn column) const {
        const auto& columns = measurementTableColumns();
        // The column's index is its position in measurementTableColumns, which is the order the
        // table model uses.
        const int columnIndex = int(std::find(columns.begin(), columns.end(), column) - columns.begin());
        return table()->model()->index(viewRow, columnIndex).data().toString();
    }

    OpenFileCoordinator m_coordinator;
    PlotWindowSnapshotStore m_snapshotStore;
    std::vector<PlotWindowSeed> m_openedSeeds;
    std::unique_ptr<PlotWindowState> m_state;
    std::unique_ptr<ContentView> m_view;
};

} // namespace

TEST_F(MeasurementsPanelTest, MeasuringASelectedGaussianLineAddsARowAndDrawsItsFit) {
    EXPECT_FALSE(panel()->isVisible());
    measure(6550.0, 6575.0);

    ASSERT_EQ(m_state->measurementRows().size(), 1U);
    const MeasurementRow& row = m_state->measurementRows().front();
    const LineMeasurement& m = row.measurement;
    // Drags are resolved to pixels, so the range ends are checked within 0.3 Å.
    EXPECT_NEAR(m.settings.range.lo, 6550.0, 0.3);
    EXPECT_NEAR(m.settings.range.hi, 6575.0, 0.3);
    EXPECT_NEAR(m.flux, emission.flux(), 1e-3 * emission.flux());
    ASSERT_TRUE(m.centroid);
    EXPECT_NEAR(*m.centroid, emission.centre, 1e-3);
    ASSERT_TRUE(m.equivalentWidth);
    // Emission gives a negative equivalent width, -flux / continuum, about -7.52 Å here.
    EXPECT_NEAR(*m.equivalentWidth, -emission.flux() / continuumLevel, 1e-3 * emission.flux());
    ASSERT_TRUE(m.fwhm);
    EXPECT_NEAR(*m.fwhm, emission.fwhm(), 0.02);
    // The name is the file name alone, with its markup characters kept as they were written.
    EXPECT_EQ(row.seriesName, QStringLiteral("<b>lines&amp;.fits"));
    EXPECT_EQ(row.seriesColor, m_state->seriesStore().series().front().color);

    // The panel shows itself with the row, the series' name as written.
    WAIT_UNTIL(panel()->isVisible());
    ASSERT_EQ(table()->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, MeasurementColumn::series), QStringLiteral("<b>lines&amp;.fits"));
    EXPECT_EQ(cell(0, MeasurementColumn::flux), measurementCellText(row, MeasurementColumn::flux));
    EXPECT_TRUE(panel()->statusMessage().isEmpty());

    // The chart draws the selected row: its range, continuum and Gaussian in its series' colour.
    const std::optional<MeasurementOverlay> drawn = m_view->canvas()->inputs().chart.measurementOverlay;
    ASSERT_TRUE(drawn);
    // The overlay must carry the row's own range, continuum and colour exactly.
    EXPECT_EQ(drawn->lineRange, m.settings.range);
    EXPECT_EQ(drawn->continuum, m.continuum);
    EXPECT_EQ(drawn->color, row.seriesColor);

    // The fit finds the generated line.
    ASSERT_TRUE(m.gaussian);
    EXPECT_NEAR(m.gaussian->centre, emission.centre, 1e-3);
    EXPECT_NEAR(m.gaussian->fwhm, emission.fwhm(), 1e-3);
    EXPECT_NEAR(m.gaussian->amplitude, emission.amplitude, 1e-3);
    ASSERT_TRUE(drawn->gaussian);
    EXPECT_EQ(drawn->gaussian->centre, m.gaussian->centre);
    EXPECT_EQ(drawn->gaussian->sigma, m.gaussian->sigma);
    EXPECT_EQ(drawn->gaussian->amplitude, m.gaussian->amplitude);
}

TEST_F(MeasurementsPanelTest, AFailedMeasurementShowsItsMessageAndAddsNoRow) {
    // Sidebands chosen with the keyboard, but no window set.
    m_state->setIsMeasurementPanelPresented(true);
    WAIT_UNTIL(panel()->isVisible());
    QTest::keyClick(panel()->continuumModeChooser(), Qt::Key_Down);
    ASSERT_EQ(m_state->measurementPanelSettings().continuumMode, ContinuumMode::sidebands);

    // Sidebands with no windows set make the measurement fail.
    measure(6550.0, 6575.0);
    EXPECT_TRUE(m_state->measurementRows().empty());
    EXPECT_EQ(table()->model()->rowCount(), 0);
    EXPECT_EQ(panel()->statusMessage(), QStringLiteral("Set a continuum window outside the line range."));
    // The message is shown as text, never as markup.
    const auto labels = panel()->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // Every label of the panel uses plain text, so a message can't be read as markup.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }

    // Back to the ends: the same range measures, and the message goes.
    QTest::keyClick(panel()->continuumModeChooser(), Qt::Key_Up);
    ASSERT_EQ(m_state->measurementPanelSettings().continuumMode, ContinuumMode::ends);
    // The earlier drag's selection is still on the plot, so the menu measures the same range
    // again.
    chooseFromPlotMenu(6562.0, QStringLiteral("Measure Line"));
    ASSERT_EQ(m_state->measurementRows().size(), 1U);
    EXPECT_TRUE(panel()->statusMessage().isEmpty());
}

TEST_F(MeasurementsPanelTest, ShiftDragsSetTheSidebandWindowsByTheirSide) {
    drag(6550.0, 6575.0);
    const OptionalInterval selection = overlay()->selection();
    ASSERT_TRUE(selection);

    // The selection's centre is about 6562.5 Å, so the window from 6580 to 6590 Å is the right one
    // and the window from 6530 to 6540 Å the left one; setting either switches the mode to
    // sidebands.
    drag(6580.0, 6590.0, Qt::ShiftModifier); // right of the selection's centre
    drag(6530.0, 6540.0, Qt::ShiftModifier); // left of it
    const MeasurementPanelSettings& settings = m_state->measurementPanelSettings();
    EXPECT_EQ(settings.continuumMode, ContinuumMode::sidebands);
    ASSERT_TRUE(settings.leftSidebandWindow);
    ASSERT_TRUE(settings.rightSidebandWindow);
    EXPECT_NEAR(settings.leftSidebandWindow->lo, 6530.0, 0.3);
    EXPECT_NEAR(settings.leftSidebandWindow->hi, 6540.0, 0.3);
    EXPECT_NEAR(settings.rightSidebandWindow->lo, 6580.0, 0.3);
    EXPECT_NEAR(settings.rightSidebandWindow->hi, 6590.0, 0.3);
    EXPECT_EQ(overlay()->selection(), selection); // the selection stays as it was

    // The panel shows the windows; the chart shades them.
    WAIT_UNTIL(panel()->isVisible());
    EXPECT_EQ(panel()->continuumModeChooser()->currentText(), QStringLiteral("Sidebands"));
    // The field writes the window with six decimals at most.
    const OptionalInterval shownLeft = parseSidebandWindowText(panel()->leftWindowField()->text()).value();
    ASSERT_TRUE(shownLeft);
    EXPECT_NEAR(shownLeft->lo, settings.leftSidebandWindow->lo, 1e-6);
    EXPECT_NEAR(shownLeft->hi, settings.leftSidebandWindow->hi, 1e-6);
    // A drag means no more than a pixel resolves: the ends lie on that decimal step.
    const double unitsPerPixel =
        m_view->canvas()->inputs().chart.xDomain.span() / m_view->canvas()->plotFrame()->width();
    for (const Interval& window : {*settings.leftSidebandWindow, *settings.rightSidebandWindow}) {
        EXPECT_EQ(roundedToPixelResolution(window, unitsPerPixel / 10.0), window);
    }
    const std::optional<MeasurementOverlay> drawn = m_view->canvas()->inputs().chart.measurementOverlay;
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->sidebandWindows,
              (std::vector<Interval>{*settings.leftSidebandWindow, *settings.rightSidebandWindow}));

    // Measured with them, by the M key on the plot: the noise comes from the sidebands.
    overlay()->setFocus();
    QTest::keyClick(overlay(), Qt::Key_M);
    ASSERT_EQ(m_state->measurementRows().size(), 1U);
    const LineMeasurement& m = m_state->measurementRows().front().measurement;
    EXPECT_EQ(m.noiseSource, NoiseSource::sidebands);
    EXPECT_EQ(m.settings.sidebandWindows,
              (std::vector<Interval>{*settings.leftSidebandWindow, *settings.rightSidebandWindow}));
    // Both windows lie ten sigma or more from either line, on the flat continuum, so the flux is
    // as it was with ends.
    EXPECT_NEAR(m.flux, emission.flux(), 1e-3 * emission.flux());
}

TEST_F(MeasurementsPanelTest, TypedFieldsSetTheWindowsAndRestWavelengthOrSayWhatIsWrong) {
    m_state->setIsMeasurementPanelPresented(true);
    WAIT_UNTIL(panel()->isVisible());
    type(panel()->leftWindowField(), QStringLiteral("6530-6540"));
    // The reversed ends are put in order, giving 6585 to 6590.
    type(panel()->rightWindowField(), QStringLiteral("6590 : 6585"));
    // A comma is taken as the decimal mark, giving 6562.801.
    type(panel()->restWavelengthField(), QStringLiteral("6562,801"));
    MeasurementPanelSettings expected;
    expected.leftSidebandWindow = Interval{6530, 6540};
    expected.rightSidebandWindow = Interval{6585, 6590};
    expected.restWavelength = 6562.801;
    EXPECT_EQ(m_state->measurementPanelSettings(), expected);
    EXPECT_TRUE(panel()->statusMessage().isEmpty());

    // Markup is not a window: the message says so and the settings keep their last valid values.
    type(panel()->leftWindowField(), QStringLiteral("<b>6530</b>"));
    EXPECT_EQ(panel()->statusMessage(),
              QStringLiteral("Type a window as two wavelengths in Å, e.g. 6540–6550."));
    EXPECT_EQ(m_state->measurementPanelSettings(), expected);
    type(panel()->restWavelengthField(), QStringLiteral("-1"));
    EXPECT_EQ(panel()->statusMessage(),
              QStringLiteral("Type the rest wavelength as a positive number in Å."));
    // An empty field clears the rest wavelength and the message.
    type(panel()->restWavelengthField(), QString());
    EXPECT_TRUE(panel()->statusMessage().isEmpty());
    EXPECT_EQ(m_state->measurementPanelSettings().restWavelength, std::nullopt);

    // The typed rest wavelength gives z and cz.
    type(panel()->restWavelengthField(), QStringLiteral("6562.5"));
    measure(6550.0, 6575.0);
    ASSERT_EQ(m_state->measurementRows().size(), 1U);
    const LineMeasurement& m = m_state->measurementRows().front().measurement;
    EXPECT_EQ(m.rest, 6562.5);
    ASSERT_TRUE(m.z && m.centroid);
    // z is the centroid over the rest wavelength, minus one.
    EXPECT_NEAR(*m.z, *m.centroid / 6562.5 - 1.0, 1e-12);
}

TEST_F(MeasurementsPanelTest, RowsSortCopyExportAndDelete) {
    measure(6550.0, 6575.0); // emission: positive flux
    measure(6590.0, 6610.0); // absorption: negative flux
    ASSERT_EQ(m_state->measurementRows().size(), 2U);
    const std::vector<MeasurementRow> rows = m_state->measurementRows();

    // Sorting by flux puts the absorption line first; the rows in the state keep their order.
    const auto& columns = measurementTableColumns();
    const int fluxColumn =
        int(std::find(columns.begin(), columns.end(), MeasurementColumn::flux) - columns.begin());
    QHeaderView* header = table()->horizontalHeader();
    // Clicking the middle of the flux column's header sorts ascending, so the absorption line's
    // negative flux comes first.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(fluxColumn) + header->sectionSize(fluxColumn) / 2,
               header->height() / 2));
    EXPECT_EQ(cell(0, MeasurementColumn::flux), measurementCellText(rows[1], MeasurementColumn::flux));
    EXPECT_EQ(cell(1, MeasurementColumn::flux), measurementCellText(rows[0], MeasurementColumn::flux));
    // Sorting changes only the view; the state keeps the measuring order.
    EXPECT_EQ(m_state->measurementRows(), rows);

    // Clicking a row selects its measurement for the chart.
    clickRow(1);
    EXPECT_EQ(m_state->selectedMeasurementRowId(), rows[0].id);
    ASSERT_TRUE(m_view->canvas()->inputs().chart.measurementOverlay);
    EXPECT_EQ(m_view->canvas()->inputs().chart.measurementOverlay->lineRange,
              rows[0].measurement.settings.range);

    // Ctrl+C: the header and the selected rows, in the order shown.
    QApplication::clipboard()->clear();
    // A Ctrl-click adds view row 0 to the selection; the copy lists rows in the order shown, so
    // rows[1] comes before rows[0].
    clickRow(0, Qt::ControlModifier);
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), measurementsTabSeparatedText(std::vector{rows[1], rows[0]}));
    // A plain click leaves only view row 0 selected.
    clickRow(0);
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), measurementsTabSeparatedText(std::vector{rows[1]}));

    // Export CSV... writes every row; a place that cannot be written says why.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString chosen = folder.filePath(QStringLiteral("lines.csv"));
    QStringList proposed;
    // The picker stands in for a dialog: it records the proposed name and returns the chosen path.
    panel()->setCsvLocationPicker([&](const QString& name) -> std::optional<QString> {
        proposed << name;
        return chosen;
    });
    QTest::mouseClick(panel()->exportButton(), Qt::LeftButton);
    EXPECT_EQ(proposed, QStringList{QStringLiteral("Measurements.csv")});
    QFile written(chosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), measurementsCsv(rows));
    EXPECT_TRUE(panel()->statusMessage().isEmpty());
    // The folder missing does not exist, so writing there fails.
    chosen = folder.filePath(QStringLiteral("missing/lines.csv"));
    QTest::mouseClick(panel()->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(panel()->statusMessage().startsWith(QStringLiteral("Could not export the measurements: ")));

    // Delete removes the selected row (the absorption line shown first), the button the next.
    clickRow(0);
    QTest::keyClick(table(), Qt::Key_Delete);
    ASSERT_EQ(m_state->measurementRows().size(), 1U);
    EXPECT_EQ(m_state->measurementRows().front().id, rows[0].id);
    clickRow(0);
    QTest::mouseClick(panel()->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(m_state->measurementRows().empty());
    // With no rows left, delete and export are both disabled.
    EXPECT_FALSE(panel()->deleteButton()->isEnabled());
    EXPECT_FALSE(panel()->exportButton()->isEnabled());
    // The overlay remains while the panel is shown, but it has no line range.
    ASSERT_TRUE(m_view->canvas()->inputs().chart.measurementOverlay);
    EXPECT_EQ(m_view->canvas()->inputs().chart.measurementOverlay->lineRange, std::nullopt);
}

TEST_F(MeasurementsPanelTest, DuplicateInNewTabCarriesTheMeasurements) {
    measure(6550.0, 6575.0);
    ASSERT_EQ(m_state->measurementRows().size(), 1U);
    chooseFromPlotMenu(6520.0, QStringLiteral("Duplicate in New Tab"));
    ASSERT_EQ(m_openedSeeds.size(), 1U);
    // The new tab's snapshot is found by the id of the seed the view asked to open.
    const std::optional<PlotWindowSnapshot> duplicate = m_snapshotStore.takeSnapshot(m_openedSeeds[0].id);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->measurements.rows, m_state->measurementRows());
    EXPECT_EQ(duplicate->measurements.selectedRowId, m_state->selectedMeasurementRowId());
    EXPECT_TRUE(duplicate->measurements.isPanelPresented);

    // A window made from it shows the same table.
    const std::unique_ptr<PlotWindowState> copy = makeState();
    // A new state given the snapshot has to show the rows without any measuring of its own.
    copy->applySnapshot(*duplicate);
    ContentView copyView(*copy, m_coordinator, m_snapshotStore, [](const PlotWindowSeed&) {});
    EXPECT_EQ(copyView.measurementsPanel()->table()->model()->rowCount(), 1);
}

TEST_F(MeasurementsPanelTest, ViewMenuShowsAndHidesThePanelAndMeasuresTheSelection) {
    // As a frame does when it places the tab: the menu's window actions are installed.
    m_view->contentAppeared();
    HalvaneCommands commands;
    commands.setFocus(m_state.get(), m_view.get(), 1, 1);
    QAction* toggle = commands.action(MenuCommand::toggleMeasurements);
    QAction* measureLine = commands.action(MenuCommand::measureLine);
    // The toggle action is added to the view so that its shortcut works while the view is the
    // active window.
    m_view->addAction(toggle);
    m_view->activateWindow();
    WAIT_UNTIL(m_view->isActiveWindow());

    EXPECT_FALSE(toggle->isChecked());
    // Ctrl+Shift+M toggles the panel, and the action's check mark follows the state.
    QTest::keyClick(m_view.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_state->isMeasurementPanelPresented());
    WAIT_UNTIL(panel()->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    QTest::keyClick(m_view.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_state->isMeasurementPanelPresented());
    WAIT_UNTIL(!panel()->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    // Hidden, the chart draws nothing of the measurements.
    EXPECT_FALSE(m_view->canvas()->inputs().chart.measurementOverlay);

    // Series > Measure Line measures the plot's selection, and says so when there is none.
    ASSERT_TRUE(measureLine->isEnabled());
    // With no selection, the command presents the panel and shows why nothing was measured.
    measureLine->trigger();
    EXPECT_EQ(panel()->statusMessage(), QStringLiteral("Select a wavelength range on the plot to measure."));
    EXPECT_TRUE(m_state->isMeasurementPanelPresented());
    EXPECT_TRUE(m_state->measurementRows().empty());
    drag(6550.0, 6575.0);
    measureLine->trigger();
    EXPECT_EQ(m_state->measurementRows().size(), 1U);
    EXPECT_TRUE(panel()->statusMessage().isEmpty());

    // In a velocity plot there is nothing to measure.
    m_state->setXAxisMode(PlotXAxisMode::velocity(6562.801, Interval{-500.0, 500.0}));
    EXPECT_FALSE(measureLine->isEnabled());
    m_view->measureLine(Interval{6550.0, 6575.0});
    EXPECT_EQ(m_state->measurementRows().size(), 1U);
    EXPECT_FALSE(m_view->canvas()->inputs().chart.measurementOverlay);
}
