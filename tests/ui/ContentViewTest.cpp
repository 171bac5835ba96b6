/*
 * Drives a shown ContentView through GoogleTest and checks what each input leaves behind: the
 * PlotWindowState, the view's labels and title, and the snapshots it hands to new tabs. Each test
 * writes spectrum files under the fixture's root and feeds them in through handleImport, the
 * OpenFileCoordinator, dropped URLs or the file dialog. It then calls settle() until the
 * coordinator's reads are idle, and waitForPlot() before sending pointer, wheel, key or plot-menu
 * input. The coordinator, the snapshot store and the list of seeds the view asked to open as tabs
 * are shared by every view a test builds, so tests with two views can check routing between
 * windows and the shared inspector preference.
 */
#include "ui/ContentView.h"
#include "PlotPointerActions.h"

#include "plot/PlotGeometry.h"
#include "plot/VelocityNavigation.h"
#include "plot/VelocityPlotSetup.h"
#include "plotview/PlotCanvasWidget.h"
#include "plotview/SpectrumChartWidget.h"
#include "support/WaitUntil.h"
#include "ui/ChartSettingsView.h"
#include "ui/HoverReadoutView.h"
#include "ui/SeriesSidebarView.h"
#include "ui/VelocityPlotGroup.h"
#include "windows/ChartSettingsInspectorPreference.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/WindowStateFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace halvane;
using windowtest::writeFile;

namespace {

/// A text spectrum from `first` to `last` Å in steps of 1 Å at a constant intensity.
QByteArray textSpectrum(int first, int last, double intensity) {
    QByteArray text;
    // Both ends are included: textSpectrum(5000, 5002, 1.0) gives the three lines "5000 1", "5001
    // 1" and "5002 1", and 5000..5100 gives 101 samples. A first value greater than last gives an
    // empty text.
    for (int wavelength = first; wavelength <= last; ++wavelength) {
        text += QByteArray::number(wavelength) + ' ' + QByteArray::number(intensity) + '\n';
    }
    return text;
}

// Searches the whole subtree of root, not only direct children. Returns the first widget of type T
// whose accessible name matches exactly, or nullptr when none does.
template <typename T> T* namedChild(QWidget* root, const QString& name) {
    for (T* child : root->findChildren<T*>()) {
        if (child->accessibleName() == name) {
            return child;
        }
    }
    return nullptr;
}

// Every test gets one fresh window state and a shown 1400 by 800 view of it. The helpers wrap the
// windowtest pointer functions so tests can speak in wavelengths instead of pixels.
class ContentViewTest : public windowtest::WindowStateFixture {
protected:
    // The base fixture is set up first, and the inspector preference is cleared before the view is
    // built, so the view reads no value left by an earlier test. Waiting for exposure matters
    // because the pointer helpers work on a laid-out plot; if the window is never exposed, the
    // ASSERT stops the test before its body runs.
    void SetUp() override {
        WindowStateFixture::SetUp();
        QSettings().remove(ChartSettingsInspectorPreference::settingsKey());
        m_state = makeState();
        m_view = makeView(*m_state);
        m_view->resize(1400, 800);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Closes any popup, such as a plot menu a test left open, before the view goes away. m_view is
    // reset here so the view is destroyed while m_state still exists.
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        m_view.reset();
        QSettings().remove(ChartSettingsInspectorPreference::settingsKey());
    }

    // Opening a tab is observed through the callback: each seed is appended to m_openedSeeds in
    // request order, and tests fetch the matching snapshot with
    // m_snapshotStore.takeSnapshot(seed.id). The lambda captures this, so a view made here must
    // not outlive the fixture.
    std::unique_ptr<ContentView> makeView(PlotWindowState& state) {
        return std::make_unique<ContentView>(
            state, m_coordinator, m_snapshotStore,
            [this](const PlotWindowSeed& seed) { m_openedSeeds.push_back(seed); });
    }

    /// Files are read on a worker and applied from the event loop: lets every request made so far
    /// through.
    void settle() { WAIT_UNTIL(m_coordinator.reads().isIdle()); }

    QString write(const QString& relativePath, const QByteArray& bytes) {
        const QString path = writeFile(m_root, relativePath, bytes);
        // A failed write is recorded as a non-fatal failure naming the relative path, and the
        // empty path is still returned to the caller.
        EXPECT_FALSE(path.isEmpty()) << relativePath.toStdString();
        return path;
    }

    /// Loads text spectra into the window and waits until the plot has laid out.
    void loadTextSpectra(const std::vector<std::pair<QString, QByteArray>>& files) {
        QStringList paths;
        for (const auto& [name, bytes] : files) {
            paths << write(name, bytes);
        }
        // All paths go into one handleImport call, so they are handled as one import rather than
        // one per file.
        m_view->handleImport(paths);
        settle();
        ASSERT_FALSE(m_view->errorMessage()) << m_view->errorMessage()->toStdString();
        waitForPlot();
    }

    void waitForPlot() {
        // All three are needed: a visible canvas, a laid-out plot frame, and the hover overlay
        // that the tests send mouse, wheel and key events to.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_view->canvas()->isVisible() && m_view->canvas()->plotFrame().has_value() &&
                   m_view->canvas()->hoverOverlay() != nullptr;
        }));
    }

    HoverOverlayWidget* overlay() const { return m_view->canvas()->hoverOverlay(); }

    // In these tests, pointAt, drag and chooseFromPlotMenu are called only after loadTextSpectra
    // or waitForPlot has seen the plot laid out.
    QPoint pointAt(double wavelength) const { return windowtest::plotPointAt(*m_view, wavelength); }

    void drag(double fromWavelength, double toWavelength) {
        windowtest::dragAcrossPlot(*m_view, fromWavelength, toWavelength);
    }

    void chooseFromPlotMenu(double wavelength, const QString& item) {
        windowtest::chooseFromPlotMenu(*m_view, wavelength, item);
    }

    QLabel* label(const QString& accessibleName) const {
        return namedChild<QLabel>(m_view.get(), accessibleName);
    }

    /// The shown text of a message label, or absent while it is hidden.
    std::optional<QString> shownMessage(const QString& accessibleName) const {
        QLabel* found = label(accessibleName);
        // A missing label and a hidden one both give nullopt, so a check for nullopt also passes
        // when the label does not exist.
        if (!found || !found->isVisible()) {
            return std::nullopt;
        }
        return found->text();
    }

    // Declared first, so it is destroyed after the state and the views made from it.
    OpenFileCoordinator m_coordinator;
    PlotWindowSnapshotStore m_snapshotStore;
    // Holds seeds in the order the view asked to open tabs; index 0 is the test's first request.
    std::vector<PlotWindowSeed> m_openedSeeds;
    std::unique_ptr<PlotWindowState> m_state;
    // Destroyed before m_state by member order as well; TearDown resets it earlier still.
    std::unique_ptr<ContentView> m_view;
};

// Three files reach the coordinator while no window is active, so all three wait as unassigned.
// contentAppeared then takes them into this window as one import. The middle file's failure is
// reported while the other two load in order.
TEST_F(ContentViewTest, QueuedFilesLoadInOneImportListingTheFileThatFailed) {
    const QString first = write(QStringLiteral("in/first.fits"), windowtest::fitsSpectrum("Vega"));
    const QString broken =
        write(QStringLiteral("in/broken.fits"), windowtest::truncatedFitsWithTarget("Vega"));
    const QString third = write(QStringLiteral("in/third.fits"), windowtest::fitsSpectrum("Vega"));
    // Each file is handed over in its own request, and the coordinator must accept every one.
    for (const QString& file : {first, broken, third}) {
        ASSERT_TRUE(m_coordinator.handleOpenedFiles({file}));
    }
    settle();
    ASSERT_EQ(m_coordinator.unassignedFiles().size(), 3);
    // A separate store loads the broken file to get the reader's own error, so the expected
    // message does not hard-code its wording.
    SeriesStore reference;
    const auto expectedFailure = reference.loadSeries(broken);
    ASSERT_FALSE(expectedFailure);

    m_view->contentAppeared();

    // The message is a header line, then the failed file's name, a colon and the reader's
    // description.
    const QString expected =
        QStringLiteral("Failed to load:\nbroken.fits: ") + expectedFailure.error().description();
    EXPECT_EQ(m_view->errorMessage(), expected);
    EXPECT_EQ(shownMessage(QStringLiteral("Error")), expected);
    ASSERT_EQ(m_state->seriesStore().series().size(), 2U);
    EXPECT_EQ(m_state->seriesStore().series()[0].name, QStringLiteral("first.fits"));
    EXPECT_EQ(m_state->seriesStore().series()[1].name, QStringLiteral("third.fits"));
    // The title is the first series name plus a count of the others: two series give "+ 1 more".
    EXPECT_EQ(m_view->windowTitle(), QStringLiteral("first.fits + 1 more"));
    // Taking the queued files also makes this window the coordinator's active one and empties the
    // unassigned list.
    EXPECT_EQ(m_coordinator.activeWindowID(), m_state->windowID());
    EXPECT_TRUE(m_coordinator.unassignedFiles().isEmpty());
}

TEST_F(ContentViewTest, ANamedPipeAmongTheOpenedFilesIsReportedWhileTheOthersLoad) {
    const QString first = write(QStringLiteral("in/first.fits"), windowtest::fitsSpectrum("Vega"));
    const QString pipe = QDir(m_root.path()).filePath(QStringLiteral("in/pipe.fits"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString third = write(QStringLiteral("in/third.fits"), windowtest::fitsSpectrum("Vega"));
    // Nothing writes to the pipe: reading it, to route it by its target or to load it, would hold
    // the window (and this test) for ever.
    for (const QString& file : {first, pipe, third}) {
        ASSERT_TRUE(m_coordinator.handleOpenedFiles({file}));
    }
    settle();

    // contentAppeared takes all three files. first and third load, and the pipe shows up only in
    // the error message, which says the file could not be read.
    m_view->contentAppeared();

    ASSERT_EQ(m_state->seriesStore().series().size(), 2U);
    EXPECT_EQ(m_state->seriesStore().series()[0].name, QStringLiteral("first.fits"));
    EXPECT_EQ(m_state->seriesStore().series()[1].name, QStringLiteral("third.fits"));
    EXPECT_EQ(m_view->errorMessage(),
              QStringLiteral("Failed to load:\npipe.fits: The file \u201Cpipe.fits\u201D could not be read: "
                             "Is a named pipe."));
}

// With the window already shown, files handed to the coordinator later are routed here without
// another contentAppeared call. A good load after a bad one clears the error label and sets the
// title.
TEST_F(ContentViewTest, FilesDeliveredLaterLoadAndTheNextSuccessClearsTheMessage) {
    m_view->contentAppeared();
    QSignalSpy titles(m_view.get(), &QWidget::windowTitleChanged);
    ASSERT_TRUE(
        m_coordinator.handleOpenedFiles({write(QStringLiteral("a/bad.fits"), QByteArray("not fits"))}));
    settle();
    // The junk file's message begins with the usual header and its name; the reader's wording
    // after the colon is not checked.
    ASSERT_TRUE(m_view->errorMessage().has_value());
    EXPECT_TRUE(m_view->errorMessage()->startsWith(QStringLiteral("Failed to load:\nbad.fits: ")));

    ASSERT_TRUE(
        m_coordinator.handleOpenedFiles({write(QStringLiteral("a/good.fits"), windowtest::fitsSpectrum())}));
    settle();
    EXPECT_EQ(m_view->errorMessage(), std::nullopt);
    EXPECT_EQ(shownMessage(QStringLiteral("Error")), std::nullopt);
    EXPECT_EQ(m_view->windowTitle(), QStringLiteral("good.fits"));
    // The spy was created before both loads, so its last entry is the title set by the good file.
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.last().at(0).toString(), QStringLiteral("good.fits"));
}

// The waiting junk file is taken into this window along with the two imported text files, and its
// failure must still be in the error message after the imported files load.
TEST_F(ContentViewTest, AFileRoutedHereDuringAnImportKeepsItsOwnMessage) {
    // Waiting with no window active: a broken file from the folder the import is about to show.
    const QString waiting = write(QStringLiteral("shared/waiting.fits"), QByteArray("junk"));
    ASSERT_TRUE(m_coordinator.handleOpenedFiles({waiting}));
    settle();
    // Exactly one file waits before the import, so the empty list afterwards shows it was taken.
    ASSERT_EQ(m_coordinator.unassignedFiles(), QStringList{waiting});

    m_view->handleImport({write(QStringLiteral("shared/first.txt"), textSpectrum(5000, 5100, 1.0)),
                          write(QStringLiteral("shared/second.txt"), textSpectrum(5000, 5100, 2.0))});
    settle();

    EXPECT_EQ(m_state->seriesStore().series().size(), 2U);
    EXPECT_TRUE(m_coordinator.unassignedFiles().isEmpty());
    // The two imported files load fine, yet the message still names waiting.fits: the import's
    // success does not clear the error of a file routed in with it.
    ASSERT_TRUE(m_view->errorMessage());
    EXPECT_TRUE(m_view->errorMessage()->startsWith(QStringLiteral("Failed to load:\nwaiting.fits: ")))
        << m_view->errorMessage()->toStdString();
}

// Setting the presented flag makes the view create and show its QFileDialog. Choosing files with
// Open imports them, removes the dialog and sets the flag back to false.
TEST_F(ContentViewTest, OpenFileDialogImportsTheChosenFilesAndResetsTheRequest) {
    const QString first = write(QStringLiteral("dialog/one.txt"), textSpectrum(5000, 5100, 1.0));
    write(QStringLiteral("dialog/two.csv"), textSpectrum(5000, 5100, 2.0));
    m_state->setIsFileImporterPresented(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_view->fileImporter() && m_view->fileImporter()->isVisible(); }));
    QFileDialog* dialog = m_view->fileImporter();
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    const QStringList filters = dialog->nameFilters();
    // There are four filters. The first lists every supported pattern, FITS (plain or gzipped) and
    // text alike, and the other three are fixed.
    ASSERT_EQ(filters.size(), 4);
    for (const char* pattern : {"*.fits", "*.fit", "*.fits.gz", "*.fit.gz", "*.txt", "*.csv", "*.dat"}) {
        EXPECT_TRUE(filters[0].contains(QString::fromLatin1(pattern))) << pattern;
    }
    EXPECT_EQ(filters.mid(1),
              (QStringList{QStringLiteral("Plain text (*.txt)"),
                           QStringLiteral("Comma-separated text (*.csv)"), QStringLiteral("All files (*)")}));

    // Points the dialog at the folder holding one.txt and two.csv; the list then shows exactly
    // those two files.
    dialog->setDirectory(QFileInfo(first).absolutePath());
    // Both files in the list, selected with the keyboard as a user would.
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // "listView" and "buttonBox" are object names inside Qt's widget-based file dialog. The test
    // clicks into that dialog, so a native one would fail these asserts.
    ASSERT_NE(list, nullptr);
    // The file model fills in asynchronously, so the test waits for both rows before clicking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
    const QRect firstRow = list->visualRect(list->model()->index(0, 0, list->rootIndex()));
    // Clicking the first row gives the list focus and a current item; Ctrl+A then selects both
    // rows.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    ASSERT_NE(open, nullptr);
    // Open is enabled only once the selection reaches the dialog. The directory is streamed in
    // case it never does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open->isEnabled(); }))
        << dialog->directory().absolutePath().toStdString();
    QTest::mouseClick(open, Qt::LeftButton);

    // If the dialog does not go away, the failure text lists the selection, any modal or popup
    // widget, and whether the dialog is still visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->fileImporter() == nullptr; }))
        << dialog->selectedFiles().join(u',').toStdString() << " modal "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className()
                                              : "none")
        << " popup " << (QApplication::activePopupWidget() ? "yes" : "no") << " visible "
        << dialog->isVisible();
    // The view resets the request itself once the dialog is done.
    EXPECT_FALSE(m_state->isFileImporterPresented());
    settle();
    ASSERT_EQ(m_state->seriesStore().series().size(), 2U);
    // one.txt is the first series, which the title names.
    EXPECT_EQ(m_view->windowTitle(), QStringLiteral("one.txt + 1 more"));
}

// A zoom set on an empty window is dropped by the first import. Once series exist, a later import
// keeps the zoom as it was.
TEST_F(ContentViewTest, ImportIntoAnEmptyWindowDropsTheZoomAndIntoAFullOneKeepsIt) {
    m_state->setZoomDomain(Interval{5010.0, 5020.0});
    m_view->handleImport({write(QStringLiteral("a.txt"), textSpectrum(5000, 5100, 1.0))});
    settle();
    EXPECT_EQ(m_state->zoomDomain(), std::nullopt);

    m_state->setZoomDomain(Interval{5010.0, 5020.0});
    m_view->handleImport({write(QStringLiteral("b.txt"), textSpectrum(5000, 5100, 2.0))});
    settle();
    EXPECT_EQ(m_state->zoomDomain(), OptionalInterval(Interval{5010.0, 5020.0}));

    // An empty path list is reported at once as nothing chosen; the message is checked without
    // settle().
    m_view->handleImport({});
    EXPECT_EQ(shownMessage(QStringLiteral("Error")), QStringLiteral("No file selected."));
    // The failure text follows "Import failed: " and is shown as plain text, so the markup appears
    // literally.
    m_view->handleImportFailure(QStringLiteral("<b>denied</b>"));
    EXPECT_EQ(shownMessage(QStringLiteral("Error")), QStringLiteral("Import failed: <b>denied</b>"));
    EXPECT_EQ(label(QStringLiteral("Error"))->textFormat(), Qt::PlainText);
}

// wide.txt covers 5000..5100 Å at intensity 1, and narrow.txt covers only 5050..5100 Å at
// intensity 4. A selection of 5010..5030 Å holds no narrow.txt samples, so Normalise reports that
// and leaves its scale at 1. Over 5060..5090 Å both files have samples, narrow.txt gets 0.25 (1/4
// for its constant 4), and the error label goes away.
TEST_F(ContentViewTest, NormaliseFromThePlotMenuReportsFailureAndClearsItOnSuccess) {
    loadTextSpectra({{QStringLiteral("wide.txt"), textSpectrum(5000, 5100, 1.0)},
                     {QStringLiteral("narrow.txt"), textSpectrum(5050, 5100, 4.0)}});

    drag(5010.0, 5030.0);
    // The menu is opened inside the dragged selection, and Normalise acts on that selection.
    chooseFromPlotMenu(5020.0, QStringLiteral("Normalise"));
    const QString expected =
        QStringLiteral("Normalise failed: No data points in the selected range for narrow.txt.");
    EXPECT_EQ(shownMessage(QStringLiteral("Error")), expected);
    EXPECT_EQ(m_state->seriesStore().series()[1].normalizationScale, 1.0);

    drag(5060.0, 5090.0);
    chooseFromPlotMenu(5075.0, QStringLiteral("Normalise"));
    EXPECT_EQ(shownMessage(QStringLiteral("Error")), std::nullopt);
    EXPECT_DOUBLE_EQ(m_state->seriesStore().series()[1].normalizationScale, 0.25);
}

TEST_F(ContentViewTest, AnnotateAndClearAnnotationsFromThePlotMenu) {
    loadTextSpectra({{QStringLiteral("h.txt"), textSpectrum(4800, 4900, 1.0)}});
    // Counts the chart settings' spectral lines marked enabled; a new window has none.
    const auto enabledLines = [&] {
        int count = 0;
        for (const SpectralLineEntry& line : m_state->chartSettingsStore().spectralLines()) {
            count += line.isEnabled ? 1 : 0;
        }
        return count;
    };
    ASSERT_EQ(enabledLines(), 0);
    drag(4850.0, 4870.0); // H-beta at 4861.363 Å
    // Annotate over the dragged range enables one line. Clear All Annotations, opened at 4820 Å
    // outside the selection, disables them all again.
    chooseFromPlotMenu(4860.0, QStringLiteral("Annotate"));
    EXPECT_EQ(enabledLines(), 1);
    chooseFromPlotMenu(4820.0, QStringLiteral("Clear All Annotations"));
    EXPECT_EQ(enabledLines(), 0);
}

// Duplicate copies the window as it is, overlay flag included. Open Selection zooms the new tab to
// the dragged range and leaves the overlay flag off, while this window's own zoom stays unset.
TEST_F(ContentViewTest, DuplicateAndOpenSelectionHandTheirSnapshotsToNewTabs) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(5000, 5100, 1.0)},
                     {QStringLiteral("b.txt"), textSpectrum(5000, 5100, 2.0)}});
    // Set so the duplicate can be seen to carry the flag and the selection tab not to.
    m_state->setNormaliseVelocityOverlays(true);

    chooseFromPlotMenu(5050.0, QStringLiteral("Duplicate in New Tab"));
    ASSERT_EQ(m_openedSeeds.size(), 1U);
    std::optional<PlotWindowSnapshot> duplicate = m_snapshotStore.takeSnapshot(m_openedSeeds[0].id);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->series.series.size(), 2U);
    EXPECT_EQ(duplicate->zoomDomain, std::nullopt);
    EXPECT_TRUE(duplicate->normaliseVelocityOverlays);

    drag(5020.0, 5040.0);
    // Read before the menu opens, so it can be compared exactly with the new tab's zoom.
    const OptionalInterval selection = overlay()->selection();
    ASSERT_TRUE(selection);
    chooseFromPlotMenu(5030.0, QStringLiteral("Open Selection in New Tab"));
    ASSERT_EQ(m_openedSeeds.size(), 2U);
    std::optional<PlotWindowSnapshot> opened = m_snapshotStore.takeSnapshot(m_openedSeeds[1].id);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->series.series.size(), 2U);
    EXPECT_EQ(opened->zoomDomain, selection);
    // The drag goes through screen points, so the selection matches the requested wavelengths only
    // to within half an Å.
    EXPECT_NEAR(opened->zoomDomain->lo, 5020.0, 0.5);
    EXPECT_NEAR(opened->zoomDomain->hi, 5040.0, 0.5);
    EXPECT_FALSE(opened->normaliseVelocityOverlays);
    EXPECT_EQ(m_state->zoomDomain(), std::nullopt); // the source window stays as it was
}

// Before any hover, the readout says "Wavelength:" and shows an em dash. Over the plot it shows
// the hovered wavelength with three decimals in the current locale, followed by " Å". Leaving the
// plot brings the dash back.
TEST_F(ContentViewTest, ReadoutFollowsThePointerInWavelengthMode) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(6500, 6600, 1.0)}});
    HoverReadoutView* readout = m_view->hoverReadout();
    EXPECT_EQ(readout->labelText(), QStringLiteral("Wavelength:"));
    EXPECT_EQ(readout->valueText(), QStringLiteral("\u2014"));
    EXPECT_EQ(readout->valueBox()->accessibleName(), QStringLiteral("Wavelength"));
    // Wavelength mode uses a fixed 86-pixel value box; velocity mode uses 96.
    EXPECT_EQ(readout->valueBox()->width(), 86);
    // At the canvas's top-right corner.
    EXPECT_EQ(readout->geometry().right(), m_view->canvas()->width() - 1);
    EXPECT_LE(readout->geometry().bottom(), HoverReadoutView::rowHeight);

    QTest::mouseMove(overlay(), pointAt(6550.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->hoveredWavelength().has_value(); }));
    const QString value = readout->valueText();
    ASSERT_TRUE(value.endsWith(QStringLiteral(" \u00C5"))) << value.toStdString();
    const QString number = value.chopped(2);
    // With the decimal point at index i and three digits after it, the string length is i + 4:
    // "6550.123" has length 8 and its point at 4.
    EXPECT_EQ(number.size() - number.indexOf(QLocale().decimalPoint()), 4) << "three fraction digits";
    bool isNumber = false;
    const double shown = QLocale().toDouble(number, &isNumber);
    ASSERT_TRUE(isNumber) << value.toStdString();
    EXPECT_NEAR(shown, 6550.0, 0.5);
    // The text is the hovered wavelength rounded to three decimals, so the two differ by at most
    // 0.0005.
    EXPECT_NEAR(shown, *m_view->hoveredWavelength(), 0.0005);
    // The accessible description mirrors the shown value, dash included.
    EXPECT_EQ(readout->valueBox()->accessibleDescription(), value);

    // The bottom-right corner of the view lies outside the plot, so the hover ends.
    QTest::mouseMove(m_view.get(), QPoint(m_view->width() - 2, m_view->height() - 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return readout->valueText() == QStringLiteral("\u2014"); }));
    EXPECT_EQ(readout->valueBox()->accessibleDescription(), QStringLiteral("\u2014"));
}

// In velocity mode about a 6562.801 Å reference, the readout switches its label, box width and
// unit, and the pan slider stays hidden.
TEST_F(ContentViewTest, ReadoutShowsTheVelocityInVelocityMode) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(6500, 6600, 1.0)}});
    const double reference = 6562.801;
    // The zoom is the wavelength window of ±1500 km/s: reference × (1 ∓ 1500 / c) with c =
    // 299792.458 km/s, about 6529.96 to 6595.64 Å. This matches the velocity domain passed to the
    // mode.
    m_state->setXAxisMode(PlotXAxisMode::velocity(reference, Interval{-1500.0, 1500.0}));
    m_state->setZoomDomain(
        Interval{reference * (1.0 - 1500.0 / 299792.458), reference * (1.0 + 1500.0 / 299792.458)});
    waitForPlot();
    HoverReadoutView* readout = m_view->hoverReadout();
    EXPECT_EQ(readout->labelText(), QStringLiteral("Velocity:"));
    EXPECT_EQ(readout->valueBox()->accessibleName(), QStringLiteral("Velocity"));
    EXPECT_EQ(readout->valueBox()->width(), 96);
    EXPECT_FALSE(m_view->panSlider()->isVisible()) << "no pan slider in velocity mode";

    const QRectF frame = *m_view->canvas()->plotFrame();
    // The frame centre is the middle of -1500..1500, so the readout should show about 0 km/s.
    QTest::mouseMove(overlay(), frame.center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->hoveredWavelength().has_value(); }));
    const QString value = readout->valueText();
    ASSERT_TRUE(value.endsWith(QStringLiteral(" km/s"))) << value.toStdString();
    bool isNumber = false;
    const double shownKmS = QLocale().toDouble(value.chopped(5), &isNumber);
    ASSERT_TRUE(isNumber) << value.toStdString();
    const double perPixelKmS = 3000.0 / frame.width();
    // One pixel spans 3000 km/s divided by the frame width. A 1000-pixel frame gives 3 km/s per
    // pixel and a tolerance of 7 km/s: two pixels plus 1.
    EXPECT_NEAR(shownKmS, 0.0, 2.0 * perPixelKmS + 1.0);
    EXPECT_EQ(readout->valueBox()->accessibleDescription(), value);
}

// The slider shows only when a zoom narrower than the data is set. Keys and dragging move that
// zoom along 5000..5100 Å at a fixed 10 Å width.
TEST_F(ContentViewTest, PanSliderMovesTheZoomKeepingItsWidth) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(5000, 5100, 1.0)}});
    QSlider* slider = m_view->panSlider();
    EXPECT_EQ(slider->accessibleName(), QStringLiteral("Pan"));
    EXPECT_FALSE(slider->isVisible()) << "hidden without zoom";

    m_state->setZoomDomain(Interval{5000.0, 5100.0});
    // A zoom equal to the data range 5000..5100 leaves nothing to pan.
    EXPECT_FALSE(slider->isVisible()) << "hidden while the zoom covers the data";

    m_state->setZoomDomain(Interval{5010.0, 5020.0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->isVisible(); }));
    // The description gives both ends of the zoom, here in whole Å.
    EXPECT_EQ(slider->accessibleDescription(), QStringLiteral("5010 \u00C5 to 5020 \u00C5"));

    // Keys step the zoom window along the data.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(m_state->zoomDomain());
    // One Right press moves the window up by a step whose size the test leaves open; only the
    // direction and the width are checked.
    EXPECT_GT(m_state->zoomDomain()->lo, 5010.0);
    EXPECT_NEAR(m_state->zoomDomain()->span(), 10.0, 1e-9);
    // Home puts the window at the start of the data, 5000..5010.
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_NEAR(m_state->zoomDomain()->lo, 5000.0, 1e-9);
    EXPECT_NEAR(m_state->zoomDomain()->span(), 10.0, 1e-9);

    // Dragging the handle to the far end puts the window flush with the end of the data.
    QStyleOptionSlider option;
    // The handle's rectangle comes from the slider's own style, range and position, so the press
    // lands on the handle however the style draws it.
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(slider, QPoint(slider->width() / 2, handle.center().y()));
    // With a 10 Å window, the lower end runs from 5000 to 5090. The handle halfway across puts it
    // near 5045, inside 5020..5080.
    const double middleLower = m_state->zoomDomain()->lo;
    EXPECT_GT(middleLower, 5020.0);
    EXPECT_LT(middleLower, 5080.0);
    // Moving past the right edge pins the handle at the end: hi is exactly 5100 and lo is 5090.
    QTest::mouseMove(slider, QPoint(slider->width() + 50, handle.center().y()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 50, handle.center().y()));
    ASSERT_TRUE(m_state->zoomDomain());
    EXPECT_DOUBLE_EQ(m_state->zoomDomain()->hi, 5100.0);
    EXPECT_NEAR(m_state->zoomDomain()->span(), 10.0, 1e-9);
    EXPECT_EQ(slider->value(), slider->maximum());
}

// Both local URLs in one drop load into the window that already has a.txt, after it and in the
// order dropped, and the title counts them.
TEST_F(ContentViewTest, DroppedFilesLoadIntoAWindowWithSeries) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(5000, 5100, 1.0)}});
    const QString text = write(QStringLiteral("drop/b.txt"), textSpectrum(5000, 5100, 2.0));
    const QString fits = write(QStringLiteral("drop/c.fits"), windowtest::fitsSpectrum());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(fits)});
    const QPoint at(m_view->width() / 2, m_view->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view.get(), &enter);
    // The view must accept the enter event for local file URLs; the drop is then sent straight to
    // it.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    settle();

    ASSERT_EQ(m_state->seriesStore().series().size(), 3U);
    EXPECT_EQ(m_state->seriesStore().series()[1].name, QStringLiteral("b.txt"));
    EXPECT_EQ(m_state->seriesStore().series()[2].name, QStringLiteral("c.fits"));
    EXPECT_EQ(m_view->windowTitle(), QStringLiteral("a.txt + 2 more"));
}

// Dropped FITS files go through the coordinator. One whose target another window shows moves
// there, and this empty window asks to close; one matching no window loads here.
TEST_F(ContentViewTest, FitsDroppedOnAnEmptyWindowGoesThroughTheHandOver) {
    // Another window already shows the target: the file goes there and the empty window asks to close.
    std::unique_ptr<PlotWindowState> other = makeState();
    std::unique_ptr<ContentView> otherView = makeView(*other);
    other->seriesStore().loadSeries(write(QStringLiteral("vega/one.fits"), windowtest::fitsSpectrum("Vega")));
    otherView->contentAppeared();
    m_view->contentAppeared();
    // Spies on the two requests an empty window makes after a drop leaves it without series.
    QSignalSpy close(m_view.get(), &ContentView::requestCloseEmptyWindow);
    QSignalSpy attach(m_view.get(), &ContentView::requestAttachAsTab);

    // " VEGA " differs from "Vega" in case and spaces, yet the file lands with the other window's
    // series.
    const QString vega = write(QStringLiteral("elsewhere/two.fits"), windowtest::fitsSpectrum(" VEGA "));
    m_view->handleDroppedFiles({QUrl::fromLocalFile(vega)});
    settle();
    EXPECT_EQ(other->seriesStore().series().size(), 2U);
    EXPECT_TRUE(m_state->seriesStore().series().empty());
    // The close request is awaited through the event loop rather than expected at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return close.size() == 1; }));
    EXPECT_EQ(attach.size(), 0);

    // A file that matches no window loads here: the window is no longer empty and stays.
    const QString sirius = write(QStringLiteral("new/sirius.fits"), windowtest::fitsSpectrum("Sirius"));
    m_view->handleDroppedFiles({QUrl::fromLocalFile(sirius)});
    settle();
    ASSERT_EQ(m_state->seriesStore().series().size(), 1U);
    // A zero wait and processEvents let any queued second close request arrive before the count is
    // checked.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(close.size(), 1);
    EXPECT_EQ(attach.size(), 0);
}

// A junk FITS dropped on an empty window fails, and the window then asks to become a tab. A
// non-local URL is refused with its own message.
TEST_F(ContentViewTest, AFitsFileThatFailsHereLeavesTheEmptyWindowAskingToBecomeATab) {
    m_view->contentAppeared();
    QSignalSpy attach(m_view.get(), &ContentView::requestAttachAsTab);
    m_view->handleDroppedFiles(
        {QUrl::fromLocalFile(write(QStringLiteral("x/bad.fits"), QByteArray("junk")))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return attach.size() == 1; }));
    EXPECT_TRUE(shownMessage(QStringLiteral("Error"))
                    .value_or(QString())
                    .startsWith(QStringLiteral("Failed to load:\nbad.fits: ")));

    // The refusal is checked without settle().
    m_view->handleDroppedFiles({QUrl(QStringLiteral("https://example.org/a.fits"))});
    EXPECT_EQ(shownMessage(QStringLiteral("Error")),
              QStringLiteral("Import failed: https://example.org/a.fits is not a local file."));
}

// Hiding every series replaces the plot with a message but keeps the window title. After clearAll,
// the empty window shows neither the message nor the plot.
TEST_F(ContentViewTest, AllSeriesHiddenShowsTheHiddenSeriesMessageAndKeepsTheTitle) {
    loadTextSpectra({{QStringLiteral("a.fits.txt"), textSpectrum(5000, 5100, 1.0)},
                     {QStringLiteral("b.txt"), textSpectrum(5000, 5100, 2.0)}});
    EXPECT_EQ(shownMessage(QStringLiteral("Hidden Series")), std::nullopt);
    // Loops over a copy of the list, so changes setVisibility makes to the store cannot affect the
    // loop.
    for (const SeriesEntry& series : std::vector<SeriesEntry>(m_state->seriesStore().series())) {
        m_state->seriesStore().setVisibility(series.id, false);
    }
    EXPECT_EQ(shownMessage(QStringLiteral("Hidden Series")),
              QStringLiteral("All series are hidden. Use the Series sidebar to enable."));
    EXPECT_FALSE(m_view->canvas()->isVisible());
    // The name a.fits.txt is kept whole in the title.
    EXPECT_EQ(m_view->windowTitle(), QStringLiteral("a.fits.txt + 1 more"));
    EXPECT_EQ(m_view->plotTitle(), QString());

    // A custom title of only spaces and a newline counts as none.
    m_state->chartSettingsStore().setCustomChartTitle(QStringLiteral("  \n "));
    EXPECT_EQ(m_view->plotTitle(), QString());

    // An empty window shows neither the message nor the plot.
    m_state->clearAll();
    EXPECT_EQ(shownMessage(QStringLiteral("Hidden Series")), std::nullopt);
    EXPECT_FALSE(m_view->canvas()->isVisible());
    // With no series, the title falls back to a fixed name.
    EXPECT_EQ(m_view->windowTitle(), QStringLiteral("Halvane"));
}

// The bundled sample loads as one series. A path to no file gives a message naming the sample's
// file name, not the path. A broken file gives the FITS failure message, and the series already
// loaded stays.
TEST_F(ContentViewTest, SampleSpectrumLoadsAndAMissingSampleIsReported) {
    m_view->openSampleSpectrum();
    ASSERT_EQ(m_state->seriesStore().series().size(), 1U);
    EXPECT_EQ(m_view->errorMessage(), std::nullopt);

    // The ":/" prefix addresses Qt's resource system, and no such resource is present.
    m_view->setSampleSpectrumPath(QStringLiteral(":/NoSuchSample.fits"));
    m_view->openSampleSpectrum();
    EXPECT_EQ(shownMessage(QStringLiteral("Error")),
              QStringLiteral("Bundled sample file SampleSpectrum.fits was not found."));

    m_view->setSampleSpectrumPath(write(QStringLiteral("broken/SampleSpectrum.fits"), QByteArray("junk")));
    m_view->openSampleSpectrum();
    ASSERT_TRUE(m_view->errorMessage());
    EXPECT_TRUE(m_view->errorMessage()->startsWith(QStringLiteral("Failed to load bundled sample FITS: ")));
    EXPECT_EQ(m_state->seriesStore().series().size(), 1U);
}

// contentAppeared installs the export and sample actions on the state. windowAboutToClose removes
// them again and also clears the coordinator's active window.
TEST_F(ContentViewTest, ActionsAreInstalledWhileTheWindowIsOpenAndExportThroughThem) {
    EXPECT_FALSE(m_state->exportPNGAction());
    m_view->contentAppeared();
    ASSERT_TRUE(m_state->exportPNGAction());
    ASSERT_TRUE(m_state->openSampleFITSAction());

    m_state->openSampleFITSAction()();
    ASSERT_EQ(m_state->seriesStore().series().size(), 1U);

    // A failed write is shown; the next successful export clears it.
    QString proposed;
    // The picker returns a file in a folder that does not exist, so the write fails.
    m_view->setExportLocationPicker([&](const QString& proposedName) -> std::optional<QString> {
        proposed = proposedName;
        return m_root.filePath(QStringLiteral("missing-folder/plot.png"));
    });
    m_state->exportPNGAction()();
    ASSERT_TRUE(m_state->exportErrorMessage());
    EXPECT_TRUE(m_state->exportErrorMessage()->startsWith(QStringLiteral("Failed to write PNG: ")));
    EXPECT_EQ(shownMessage(QStringLiteral("Export Error")), m_state->exportErrorMessage());
    // The proposed name is the loaded series name with ".png" appended.
    EXPECT_EQ(proposed, QStringLiteral("SampleSpectrum.fits.png"));

    const QString target = m_root.filePath(QStringLiteral("plot.png"));
    m_view->setExportLocationPicker([&](const QString&) -> std::optional<QString> { return target; });
    m_state->exportPNGAction()();
    EXPECT_EQ(m_state->exportErrorMessage(), std::nullopt);
    EXPECT_EQ(shownMessage(QStringLiteral("Export Error")), std::nullopt);
    // The export is 3200 by 2000 pixels, not the size of the 1400 by 800 window.
    EXPECT_EQ(QImage(target).size(), QSize(3200, 2000));

    m_view->windowAboutToClose();
    EXPECT_FALSE(m_state->exportPNGAction());
    EXPECT_FALSE(m_state->openSampleFITSAction());
    EXPECT_EQ(m_coordinator.activeWindowID(), std::nullopt);
}

// The PNG's text chunks carry the software name with the application version, the SHA-256 of the
// source file with its absolute path, and a description of the axis, series and lines.
TEST_F(ContentViewTest, TheExportedImageNamesTheVersionTheFileByDigestAndTheShownRange) {
    // A non-ASCII name checks that paths and names survive being written into the PNG text.
    loadTextSpectra({{QStringLiteral("nuit/Étoile α.txt"), textSpectrum(6500, 6600, 1.0)}});
    m_state->setZoomDomain(Interval{6520.5, 6580.0});
    waitForPlot();
    m_view->contentAppeared();
    ASSERT_TRUE(m_state->exportPNGAction());
    const QString previousVersion = QCoreApplication::applicationVersion();
    // The version is set only around the export and restored straight after, before any assertion,
    // so a failed ASSERT cannot leave it changed for later tests.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    const QString target = m_root.filePath(QStringLiteral("plot.png"));
    m_view->setExportLocationPicker([&](const QString&) -> std::optional<QString> { return target; });
    m_state->exportPNGAction()();
    QCoreApplication::setApplicationVersion(previousVersion);
    ASSERT_EQ(m_state->exportErrorMessage(), std::nullopt);

    QFile spectrum(m_root.filePath(QStringLiteral("nuit/Étoile α.txt")));
    ASSERT_TRUE(spectrum.open(QIODevice::ReadOnly));
    // Hex digest, two spaces and the absolute path, as in "<64 hex digits>  /…/nuit/Étoile α.txt".
    const QString expectedSource =
        QString::fromLatin1(
            QCryptographicHash::hash(spectrum.readAll(), QCryptographicHash::Sha256).toHex()) +
        u"  " + QFileInfo(spectrum.fileName()).absoluteFilePath();
    // Qt's reader checks every chunk's CRC and drops a text whose CRC is wrong.
    const QImage exported(target, "png");
    ASSERT_EQ(exported.size(), QSize(3200, 2000));
    EXPECT_EQ(exported.text(QStringLiteral("Software")), QStringLiteral("Halvane 3.1.4"));
    EXPECT_EQ(exported.text(QStringLiteral("Source")), expectedSource);
    // The zoom ends print as 6520.5 and 6580, with no trailing zeros.
    EXPECT_EQ(exported.text(QStringLiteral("Description")),
              QStringLiteral("X axis: wavelength, 6520.5 to 6580 Å\n"
                             "Series: Étoile α.txt, x shift 0 Å, y shift 0, normalisation scale 1\n"
                             "Lines: none"));
}

// windowBecameActive forgets the hover and builds a new plot, seen as a new refresh token. It also
// records the given object as host window and makes this window the active one, with its actions
// installed.
TEST_F(ContentViewTest, BecomingActiveDropsTheHoverAndRebuildsThePlot) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(6500, 6600, 1.0)}});
    QTest::mouseMove(overlay(), pointAt(6550.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->hoveredWavelength().has_value(); }));
    const QUuid token = m_view->plotRefreshToken();
    QObject frame;

    // The host is a plain QObject; the state hands back the same pointer.
    m_view->windowBecameActive(&frame);
    EXPECT_EQ(m_view->hoveredWavelength(), std::nullopt);
    EXPECT_EQ(m_view->hoverReadout()->valueText(), QStringLiteral("\u2014"));
    EXPECT_NE(m_view->plotRefreshToken(), token);
    EXPECT_EQ(m_state->hostWindow(), &frame);
    EXPECT_EQ(m_coordinator.activeWindowID(), m_state->windowID());
    EXPECT_TRUE(m_state->exportPNGAction());
    waitForPlot();
    // The rebuilt plot still hovers.
    QTest::mouseMove(overlay(), pointAt(6520.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->hoveredWavelength().has_value(); }));
}

// After activation the chart widget is replaced, yet the new one shows the old picture and renders
// no line layer until something changes.
TEST_F(ContentViewTest, ARebuiltPlotShowsTheChartItHadWithoutRenderingItAgain) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(6500, 6600, 1.0)},
                     {QStringLiteral("b.txt"), textSpectrum(6450, 6650, 2.0)}});
    SpectrumChartWidget* chart = m_view->canvas()->chartWidget();
    // Waits for at least one line-layer render so the grab holds drawn lines, not an empty chart.
    WAIT_UNTIL(chart->lineLayerRenderCount() >= 1);
    const QImage before = chart->grab().toImage();
    QObject frame;

    m_view->windowBecameActive(&frame);
    waitForPlot();
    SpectrumChartWidget* rebuilt = m_view->canvas()->chartWidget();
    ASSERT_NE(rebuilt, chart);
    // The new widget is compared only once it is shown at the old size, since any other size would
    // give a different image.
    WAIT_UNTIL(rebuilt->isVisible() && rebuilt->size() == before.deviceIndependentSize().toSize());
    EXPECT_EQ(rebuilt->grab().toImage(), before);
    EXPECT_EQ(rebuilt->lineLayerRenderCount(), 0);

    // What changed since the last render is drawn: a zoom renders the rebuilt chart afresh.
    m_state->setZoomDomain(Interval{6520.0, 6580.0});
    WAIT_UNTIL_EQ(rebuilt->lineLayerRenderCount(), 1);
    EXPECT_NE(rebuilt->grab().toImage(), before);
}

// The series sidebar is shown per window, while the inspector's presented flag is shared. Hiding
// one view's sidebar leaves the other's alone, and presenting the inspector in one view shows it
// in both and signals the other view once.
TEST_F(ContentViewTest, ColumnsFollowTheSidebarStateAndTheSharedInspectorPreference) {
    std::unique_ptr<PlotWindowState> otherState = makeState();
    std::unique_ptr<ContentView> other = makeView(*otherState);
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    EXPECT_TRUE(m_view->seriesSidebar()->isVisible());
    EXPECT_FALSE(m_view->chartSettingsInspector()->isVisible());
    // Both columns stay between 280 and 500 pixels wide in a 1400-pixel view.
    EXPECT_GE(m_view->seriesSidebar()->width(), 280);
    EXPECT_LE(m_view->seriesSidebar()->width(), 500);

    m_state->setIsSeriesSidebarPresented(false);
    EXPECT_FALSE(m_view->seriesSidebar()->isVisible());
    EXPECT_TRUE(other->seriesSidebar()->isVisible());

    QSignalSpy changes(other.get(), &ContentView::chartSettingsInspectorPresentedChanged);
    m_view->setChartSettingsInspectorPresented(true);
    EXPECT_TRUE(m_view->chartSettingsInspector()->isVisible());
    EXPECT_TRUE(other->chartSettingsInspector()->isVisible());
    EXPECT_TRUE(other->isChartSettingsInspectorPresented());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_GE(m_view->chartSettingsInspector()->width(), 280);
    EXPECT_LE(m_view->chartSettingsInspector()->width(), 500);
}

// Clear All empties the window. The velocity group's Create opens a velocity tab when Overlay is
// off, and adds an overlay to this window when Overlay is on in a velocity window.
TEST_F(ContentViewTest, ClearAllAndTheVelocityGroupActOnTheWindow) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(6500, 6600, 1.0)}});
    auto* clearAll = namedChild<QPushButton>(m_view->seriesSidebar(), QStringLiteral("Clear All"));
    // Falls back to the button text when no button has that accessible name; the last match wins.
    if (!clearAll) {
        for (QPushButton* button : m_view->seriesSidebar()->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Clear All")) {
                clearAll = button;
            }
        }
    }
    ASSERT_NE(clearAll, nullptr);

    // "Create" without Overlay opens a velocity tab of this window.
    QPushButton* create = nullptr;
    for (QPushButton* button : m_view->seriesSidebar()->velocityGroup()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Create")) {
            create = button;
        }
    }
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(create->isEnabled());
    QTest::mouseClick(create, Qt::LeftButton);
    ASSERT_EQ(m_openedSeeds.size(), 1U);
    // The velocity tab's snapshot holds a velocity x-axis mode and this window's one series, while
    // this window stays in wavelength mode.
    const std::optional<PlotWindowSnapshot> velocity = m_snapshotStore.takeSnapshot(m_openedSeeds[0].id);
    ASSERT_TRUE(velocity);
    EXPECT_TRUE(velocity->xAxisMode.isVelocity());
    EXPECT_EQ(velocity->series.series.size(), 1U);
    EXPECT_FALSE(m_state->xAxisMode().isVelocity());

    // In a velocity window, "Create" with Overlay adds the profile to this window instead.
    m_state->setXAxisMode(velocity->xAxisMode);
    // Adopting the snapshot's mode and zoom turns this window into the same velocity plot.
    m_state->setZoomDomain(velocity->zoomDomain);
    QCheckBox* overlayBox = nullptr;
    for (QCheckBox* box : m_view->seriesSidebar()->velocityGroup()->findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("Overlay")) {
            overlayBox = box;
        }
    }
    ASSERT_NE(overlayBox, nullptr);
    // A real click, so the checkbox change reaches the group as it would from a user.
    QTest::mouseClick(overlayBox, Qt::LeftButton);
    ASSERT_TRUE(overlayBox->isChecked());
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(m_openedSeeds.size(), 1U);
    // No new seed is added: with Overlay checked, Create works on this window.
    EXPECT_EQ(m_state->velocityOverlays().size(), 2U) << "the shown profile and the new one";

    QTest::mouseClick(clearAll, Qt::LeftButton);
    EXPECT_TRUE(m_state->seriesStore().series().empty());
}

} // namespace

namespace {

// Intensity rising 1 per Å from 0 at 5000 Å to 100 at 5100 Å: a y range tells which part it fits.
QByteArray rampSpectrum() {
    // Gives 101 lines, "5000 0" through "5100 100".
    QByteArray text;
    for (int wavelength = 5000; wavelength <= 5100; ++wavelength) {
        text += QByteArray::number(wavelength) + ' ' + QByteArray::number(wavelength - 5000) + '\n';
    }
    return text;
}

// The position is local to widget, and the global one is derived from it. There is no pixel delta,
// so only angleDelta counts; in Qt, 120 is one notch. sendEvent delivers the event synchronously,
// so its effects can be checked right after.
void sendWheel(QWidget* widget, QPoint position, QPoint angleDelta, Qt::KeyboardModifiers modifiers = {}) {
    QWheelEvent event(QPointF(position), QPointF(widget->mapToGlobal(position)), QPoint(), angleDelta,
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// On the ramp, the wheel zooms x, while Ctrl+wheel and Fit Y set y ranges. Back, Duplicate and
// Reset Zoom then carry or clear both axes.
TEST_F(ContentViewTest, WheelAndPlotMenuNavigateTheWindowAndTheChartAndDuplicateFollow) {
    loadTextSpectra({{QStringLiteral("ramp.txt"), rampSpectrum()}});
    // The y range the chart works out from the full data, kept to compare with later fits.
    const OptionalInterval fullY = m_view->canvas()->inputs().chart.yDomain;
    ASSERT_TRUE(fullY.has_value());

    // The wheel zooms x about the pointer: 5025 Å stays a quarter across (up to the pointer's
    // rounding to whole points, a small fraction of an Å here).
    sendWheel(overlay(), pointAt(5025.0), QPoint(0, 120));
    ASSERT_TRUE(m_state->zoomDomain().has_value());
    // One notch divides the 100 Å span by 1.25, giving 80 Å. Keeping 5025 a quarter across puts lo
    // at 5025 − 0.25 × 80 = 5005.
    EXPECT_NEAR(m_state->zoomDomain()->span(), 80.0, 1e-9);
    EXPECT_NEAR(m_state->zoomDomain()->lo, 5005.0, 0.05);
    EXPECT_EQ(m_view->canvas()->inputs().chart.xDomain, *m_state->zoomDomain());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->panSlider()->isVisible(); }));

    // Ctrl+wheel sets an explicit y range, which the chart shows: its picture changes too, although
    // nothing but the y scale did.
    const QImage beforeYZoom = m_view->canvas()->chartWidget()->grab().toImage();
    // Two notches with Ctrl change only the y range, which the state stores as yZoomDomain.
    sendWheel(overlay(), pointAt(5050.0), QPoint(0, 240), Qt::ControlModifier);
    const OptionalInterval yZoomed = m_state->yZoomDomain();
    ASSERT_TRUE(yZoomed.has_value());
    EXPECT_EQ(m_view->canvas()->inputs().chart.yDomain, yZoomed);
    EXPECT_NE(m_view->canvas()->chartWidget()->grab().toImage(), beforeYZoom);

    // Fit Y to Visible: the samples of 5005..5085 Å, padded, well inside the full 0..100.
    chooseFromPlotMenu(5050.0, QStringLiteral("Fit Y to Visible"));
    const OptionalInterval fitted = m_state->yZoomDomain();
    ASSERT_TRUE(fitted.has_value());
    EXPECT_NE(fitted, yZoomed);
    // The ramp's value equals wavelength − 5000, so the visible 5005..5085 Å covers about 5..85.
    // The fitted range therefore stays more than 3 inside both ends of the full range.
    EXPECT_GT(fitted->lo, fullY->lo + 3.0);
    EXPECT_LT(fitted->hi, fullY->hi - 3.0);
    EXPECT_EQ(m_view->canvas()->inputs().chart.yDomain, fitted);

    // Back after the fit returns to the Ctrl+wheel y range, so the fit is a history step of its
    // own.
    chooseFromPlotMenu(5050.0, QStringLiteral("Back"));
    EXPECT_EQ(m_state->yZoomDomain(), yZoomed);
    // The duplicate takes both the y zoom and the x zoom as they are now.
    chooseFromPlotMenu(5050.0, QStringLiteral("Duplicate in New Tab"));
    ASSERT_EQ(m_openedSeeds.size(), 1U);
    const std::optional<PlotWindowSnapshot> duplicate = m_snapshotStore.takeSnapshot(m_openedSeeds[0].id);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->yZoomDomain, yZoomed);
    EXPECT_EQ(duplicate->zoomDomain, m_state->zoomDomain());

    // Reset Zoom is the full view in x and y; the chart computes its y range again.
    chooseFromPlotMenu(5050.0, QStringLiteral("Reset Zoom"));
    EXPECT_EQ(m_state->zoomDomain(), std::nullopt);
    EXPECT_EQ(m_state->yZoomDomain(), std::nullopt);
    EXPECT_EQ(m_view->canvas()->inputs().chart.yDomain, fullY);
    // Back after Reset Zoom brings the y range back, so Reset Zoom is a history step too.
    chooseFromPlotMenu(5050.0, QStringLiteral("Back"));
    EXPECT_EQ(m_state->yZoomDomain(), yZoomed);
}

// The hint names the Open File command with its Ctrl+O shortcut in native notation, so the text
// differs by platform. It is shown in the plot area only while the window has no series.
TEST_F(ContentViewTest, AnEmptyWindowShowsHowToOpenAndDropFilesUntilASeriesLoads) {
    const QString hint = QStringLiteral("No spectrum loaded.\nChoose File \u25B8 Open File... (%1) to open "
                                        "spectra, or drop FITS or text files here.")
                             .arg(QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText));
    EXPECT_EQ(shownMessage(QStringLiteral("Empty Window Hint")), hint);
    // Found by accessible name; the hint must sit inside this area.
    QWidget* plotArea = namedChild<QWidget>(m_view.get(), QStringLiteral("Plot Area"));
    ASSERT_NE(plotArea, nullptr);
    EXPECT_TRUE(plotArea->isAncestorOf(m_view->emptyWindowHint()));
    // Text from nowhere else, but shown like every message: never interpreted as markup.
    EXPECT_EQ(m_view->emptyWindowHint()->textFormat(), Qt::PlainText);

    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(5000, 5100, 1.0)}});
    EXPECT_EQ(shownMessage(QStringLiteral("Empty Window Hint")), std::nullopt);

    // Hidden series are not an empty window: the hidden-series message speaks for it.
    m_state->seriesStore().setVisibility(m_state->seriesStore().series()[0].id, false);
    EXPECT_EQ(shownMessage(QStringLiteral("Empty Window Hint")), std::nullopt);

    m_state->clearAll();
    // clearAll makes the window empty again, and the hint returns.
    EXPECT_EQ(shownMessage(QStringLiteral("Empty Window Hint")), hint);
}

namespace {

/// The velocity (km/s) at a layer point of the current velocity plot.
double velocityAtPoint(const PlotCanvasWidget& canvas, QPoint point) {
    // Maps linearly from the frame's left edge. With left 100, width 1000 and domain -1500..1500,
    // x = 600 gives -1500 + 0.5 × 3000 = 0 km/s.
    const QRectF frame = *canvas.plotFrame();
    const Interval domain = canvas.inputs().chart.xDomain;
    return domain.lo + (point.x() - frame.left()) / frame.width() * domain.span();
}

} // namespace

// A wavelength file is shown as velocity about 5050 Å, with the ±1500 km/s range it was created
// with. Wheel, Shift+wheel and keys change the shown velocity domain, and each step is checked
// against the state's zoom and the sidebar's X Range. Only the user's own X Range change
// re-centres the plot.
TEST_F(ContentViewTest, WheelAndKeysNavigateAVelocityPlotWhileTheShownSidebarKeepsTheView) {
    loadTextSpectra({{QStringLiteral("a.txt"), textSpectrum(5000, 5100, 1.0)}});
    const double reference = 5050.0;
    const Interval created{-1500.0, 1500.0};
    m_state->setXAxisMode(PlotXAxisMode::velocity(reference, created));
    m_state->setZoomDomain(wavelengthWindowOfVelocities(reference, created));
    // The chart takes on the velocity domain after the state changes, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->canvas()->inputs().chart.xDomain == created; }));
    waitForPlot();
    VelocityPlotGroup* group = m_view->seriesSidebar()->velocityGroup();
    ASSERT_TRUE(group->isVisible());
    auto* xRange = namedChild<QDoubleSpinBox>(group, QStringLiteral("X Range"));
    ASSERT_NE(xRange, nullptr);
    // The X Range box holds the half-width: 1500 for -1500..1500.
    ASSERT_EQ(xRange->value(), 1500.0);

    const auto shown = [&] { return m_state->xAxisMode().velocityDomainKmS; };
    const auto centre = [&] { return pointAt(shown().lo + shown().span() / 2.0); };
    // Every step writes the velocity domain and the matching wavelength zoom together; the chart
    // shows it, and the sidebar, which takes the window's values, leaves it where it is.
    const auto expectConsistentView = [&](const char* step) {
        // SCOPED_TRACE labels failures with the step name, and processEvents lets queued updates
        // reach the chart and sidebar first.
        SCOPED_TRACE(step);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_state->xAxisMode().referenceWavelength, reference);
        EXPECT_EQ(m_state->xAxisMode().fullVelocityDomainKmS, created);
        // The wavelength zoom must be the exact counterpart of the shown velocities, to within
        // 1e-9 Å.
        const Interval wavelengths = wavelengthWindowOfVelocities(reference, shown());
        ASSERT_TRUE(m_state->zoomDomain().has_value());
        EXPECT_NEAR(m_state->zoomDomain()->lo, wavelengths.lo, 1e-9);
        EXPECT_NEAR(m_state->zoomDomain()->hi, wavelengths.hi, 1e-9);
        EXPECT_EQ(m_view->canvas()->inputs().chart.xDomain, shown());
        EXPECT_EQ(xRange->value(), 1500.0);
    };

    // The plain wheel zooms about the velocity under the pointer, which keeps its place.
    const QPoint pointer = pointAt(750.0);
    const double anchor = velocityAtPoint(*m_view->canvas(), pointer);
    sendWheel(overlay(), pointer, QPoint(0, 120));
    expectConsistentView("wheel zoom");
    // One notch shrinks 3000 to 2400 km/s. Because the anchor keeps its pixel, lo lands near 750 −
    // 0.75 × 2400 = −1050, whereas centring on the pointer would give −450.
    EXPECT_NEAR(shown().span(), 3000.0 / 1.25, 1e-6);
    EXPECT_LT(shown().lo, -1000.0) << "not re-centred";
    EXPECT_NEAR(velocityAtPoint(*m_view->canvas(), pointer), anchor, 1e-6);

    // Shift+wheel pans by a tenth of the width; rolling up shows lower velocities.
    const Interval zoomed = shown();
    // A tenth of the 2400 km/s width is 240 km/s, and a wheel-up roll moves both ends down by that
    // amount.
    sendWheel(overlay(), centre(), QPoint(0, 120), Qt::ShiftModifier);
    expectConsistentView("shift wheel");
    EXPECT_NEAR(shown().lo, zoomed.lo - 240.0, 1e-6);
    EXPECT_NEAR(shown().hi, zoomed.hi - 240.0, 1e-6);

    overlay()->setFocus();
    // Each row holds a key with its modifiers, a shift as a fraction of the width before the step,
    // and the factor the width is multiplied by. Right moves up a tenth, Shift+Left moves down a
    // half, Plus zooms in by 1.5 and Minus zooms out by 1.5.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double shift;
        double spanFactor;
    } keySteps[] = {
        {Qt::Key_Right, {}, 0.1, 1.0},
        {Qt::Key_Left, Qt::ShiftModifier, -0.5, 1.0},
        {Qt::Key_Plus, {}, 0.0, 1.0 / 1.5},
        {Qt::Key_Minus, {}, 0.0, 1.5},
    };
    std::vector<Interval> views{shown()};
    for (const auto& step : keySteps) {
        const Interval before = shown();
        QTest::keyClick(overlay(), step.key, step.modifiers);
        // The trace text is the key combination's own name, such as "Shift+Left".
        expectConsistentView(qPrintable(QKeySequence(QKeyCombination(step.modifiers, step.key)).toString()));
        EXPECT_NEAR(shown().span(), before.span() * step.spanFactor, 1e-6);
        if (step.shift != 0.0) {
            // A shift that would pass the created lower end is held there, hence the max; only lo
            // is checked.
            EXPECT_NEAR(shown().lo, std::max(created.lo, before.lo + step.shift * before.span()), 1e-6);
        }
        views.push_back(shown());
    }

    // Back and Forward walk through the velocity views.
    QTest::keyClick(overlay(), Qt::Key_Left, Qt::AltModifier);
    expectConsistentView("back");
    EXPECT_EQ(shown(), views[views.size() - 2]);
    // Backspace also goes back, one view further.
    QTest::keyClick(overlay(), Qt::Key_Backspace);
    EXPECT_EQ(shown(), views[views.size() - 3]);
    QTest::keyClick(overlay(), Qt::Key_Right, Qt::AltModifier);
    expectConsistentView("forward");
    EXPECT_EQ(shown(), views[views.size() - 2]);

    // Zooming in stops at 3 samples (1 Å apart) in km/s at the reference wavelength; out, at the
    // range the plot was created with, which Home also returns to.
    sendWheel(overlay(), centre(), QPoint(0, 120 * 40));
    expectConsistentView("deepest zoom");
    EXPECT_NEAR(shown().span(), 2.0 / reference * speedOfLight, 1e-6);
    // Forty notches out stop exactly at the created range.
    sendWheel(overlay(), centre(), QPoint(0, -120 * 40));
    expectConsistentView("widest zoom");
    EXPECT_EQ(shown(), created);
    // Plus comes first so that Home has a zoom to undo.
    QTest::keyClick(overlay(), Qt::Key_Plus);
    QTest::keyClick(overlay(), Qt::Key_Home);
    expectConsistentView("home");
    EXPECT_EQ(shown(), created);

    // The user's own X Range still re-centres the plot on the new range.
    sendWheel(overlay(), pointer, QPoint(0, 240));
    // Makes the view asymmetric first, so the re-centring can be seen.
    ASSERT_NE(shown().lo, -shown().hi);
    // One Up press grows the half-width by velocityRangeStepKmS. The shown domain, the full domain
    // and the wavelength zoom then all become the new symmetric range.
    QTest::keyClick(xRange, Qt::Key_Up);
    QCoreApplication::processEvents();
    const double range = 1500.0 + velocityRangeStepKmS;
    EXPECT_EQ(xRange->value(), range);
    EXPECT_EQ(shown(), (Interval{-range, range}));
    EXPECT_EQ(m_state->xAxisMode().fullVelocityDomainKmS, (Interval{-range, range}));
    EXPECT_EQ(m_state->zoomDomain(), wavelengthWindowOfVelocities(reference, Interval{-range, range}));
}
