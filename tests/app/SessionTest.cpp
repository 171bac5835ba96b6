// Sessions in the running viewer: File > Save Session and Open Session through the menus and their
// file dialogs, a session reopened in a fresh viewer, moved, changed and missing files, refused
// session files, and the ways a session file reaches the viewer (command line, drop, a later launch,
// the desktop).

#include "app/HalvaneApplication.h"
#include "app/SessionCapture.h"
#include "app/SessionController.h"
#include "io/FitsTestFiles.h"
#include "session/SessionErrorTexts.h"
#include "session/SessionJson.h"
#include "support/WaitUntil.h"
#include "ui/ContentView.h"
#include "ui/HalvaneCommands.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/MeasurementRowSamples.h"
#include "windows/PlotWindowState.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace halvane;

namespace {

// Builds a two-column text spectrum with one "wavelength value" line per sample. Wavelengths step
// by 0.5 from firstWavelength, and values cycle through level plus 0, 0.25, 0.5, 0.75 and 1.0. For
// example, textSpectrum(6500, 3, 1.0) gives "6500 1\n6500.5 1.25\n6501 1.5\n". Calls that differ
// only in sampleCount give different bytes, so they also give different hashes.
QByteArray textSpectrum(double firstWavelength, int sampleCount, double level) {
    QByteArray text;
    for (int index = 0; index < sampleCount; ++index) {
        // Twelve significant digits in 'g' form keep numbers like 6500.5 and 1.25 exact.
        text += QByteArray::number(firstWavelength + index * 0.5, 'g', 12) + ' ' +
                QByteArray::number(level + (index % 5) * 0.25, 'g', 12) + '\n';
    }
    return text;
}

// Each test gets a temporary folder holding settings, storage and spectra, and a viewer started in
// that folder. m_outcomes counts both sessionOpened and sessionNotOpened, so a test can wait for
// whichever result comes.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Points user-scope QSettings, in both native and ini formats, into the temporary folder.
        // No test then reads or writes settings outside it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_folder.filePath(QStringLiteral("config")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_folder.filePath(QStringLiteral("config")));
        startViewer({});
    }

    void TearDown() override {
        // Message boxes are closed before the viewer goes, so none is still shown when the next
        // test starts.
        closeMessages();
        m_viewer.reset();
    }

    // A fresh viewer, as a new launch naming `files` starts one.
    void startViewer(const QStringList& files) {
        // A message left by the previous viewer would otherwise be found by shownMessage and taken
        // for one from the new viewer.
        closeMessages();
        // The old viewer is destroyed before the new one is built, so two viewers never exist at
        // once.
        m_viewer.reset();
        m_viewer = std::make_unique<HalvaneApplication>(
            m_folder.filePath(QStringLiteral("storage")),
            std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")),
                                        QSettings::IniFormat));
        // Counting restarts for each viewer, so a launch that names a session can wait for exactly
        // one outcome.
        m_outcomes = 0;
        // The viewer is the context object, so these connections go away when the viewer is
        // destroyed.
        QObject::connect(&m_viewer->sessions(), &SessionController::sessionOpened, m_viewer.get(),
                         [this] { ++m_outcomes; });
        QObject::connect(&m_viewer->sessions(), &SessionController::sessionNotOpened, m_viewer.get(),
                         [this] { ++m_outcomes; });
        m_viewer->start(files);
        // A new launch starts with exactly one frame, even when it names a session; the session's
        // frames arrive later.
        ASSERT_EQ(m_viewer->frames().size(), 1);
        if (!files.isEmpty()) {
            return; // the launch's frame may give way to a session at any moment
        }
        // Tests reach their window through activePlotWindow, so this waits until the activated
        // frame provides one.
        activate(m_viewer->frames().front());
        WAIT_UNTIL(m_viewer->activePlotWindow() != nullptr);
    }

    static void activate(QWidget* window) {
        // Shows the window, makes it active and waits until it is both exposed and active. Key
        // clicks such as Ctrl+S and activePlotWindow depend on which window is active.
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        WAIT_UNTIL(QApplication::activeWindow() == window);
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        // Paths are inside the temporary folder, and any folders the name includes are created
        // first.
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        // WriteOnly truncates, so writing to an existing name replaces its bytes entirely. The
        // QFile closes when it goes out of scope, so the bytes are on disk before the path is
        // returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static void load(PlotWindow* window, const QStringList& files) {
        // Imports the way a user does, through the window's content view. The series arrive later,
        // so this waits until the count has grown by one per file. Each file must yield exactly
        // one series, or the wait times out.
        const std::size_t before = window->state().seriesStore().series().size();
        window->content().handleImport(files);
        WAIT_UNTIL(window->state().seriesStore().series().size() == before + std::size_t(files.size()));
    }

    // The command's QAction, which gives both the shortcut and the item's place in the menu.
    QAction* action(MenuCommand command) const { return m_viewer->commands().action(command); }

    // Chooses an item the way a user does: opens its menu from the menu bar and clicks the item.
    void chooseFromMenu(PlotFrame* frame, const QString& menuTitle, MenuCommand command) {
        QMenuBar* bar = frame->menuBar();
        QMenu* menu = nullptr;
        for (QAction* menuAction : bar->actions()) {
            // Menu titles may carry an '&' mnemonic marker, so it is removed before comparing with
            // a plain title such as "File".
            if (menuAction->text().remove(u'&') == menuTitle) {
                menu = menuAction->menu();
                // Clicking the title in the menu bar opens its menu, as a user's click would.
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
            }
        }
        ASSERT_NE(menu, nullptr) << menuTitle.toStdString();
        WAIT_UNTIL(menu->isVisible());
        // As in the viewer's own tests: the offscreen platform activates a menu late, if at all.
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == menu; }, 2000));
        // Clicks the centre of the command's own item within the open menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action(command)).center());
        WAIT_UNTIL(!menu->isVisible());
        // Closing the menu may leave no window active, so the frame is activated again for later
        // key clicks.
        activate(frame);
    }

    // Answers the next file dialog (it runs its own event loop, so this is armed before the item
    // that opens it): checks its title, filters and mode, then goes to the folder of `filePath`,
    // types its name and presses the accept button.
    void answerNextFileDialog(const QString& title, QFileDialog::AcceptMode mode, const QStringList& filters,
                              const QString& filePath) {
        // The timer belongs to the viewer, so it is destroyed with the viewer if no dialog ever
        // appears. It checks for a visible modal QFileDialog every 20 ms.
        auto* poll = new QTimer(m_viewer.get());
        poll->setInterval(20);
        // The lambda captures by value, because it runs after answerNextFileDialog has returned;
        // title, mode, filters and filePath must outlive the call.
        QObject::connect(poll, &QTimer::timeout, poll, [=] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            // Stops polling so the dialog is answered only once. deleteLater is used because this
            // code runs inside the timer's own timeout.
            poll->stop();
            poll->deleteLater();
            // If an ASSERT below returns early, the guard rejects the still-open dialog. A failed
            // check then does not leave a modal loop blocking the test.
            const auto closeIfStillOpen = qScopeGuard([dialog] {
                if (dialog->isVisible()) {
                    dialog->reject();
                }
            });
            EXPECT_EQ(dialog->windowTitle(), title);
            EXPECT_EQ(dialog->acceptMode(), mode);
            EXPECT_EQ(dialog->nameFilters(), filters);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            // A save dialog offers a Save button and an open dialog an Open button, so the button
            // looked for follows the accept mode.
            QPushButton* accept = buttons->button(mode == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                  : QDialogButtonBox::Open);
            ASSERT_NE(accept, nullptr);
            // The name field is found by its object name; without it the ASSERT ends the answer
            // and the guard rejects the dialog.
            auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameEdit, nullptr);
            // Moves to the target's folder and then types only the file name, the way a user
            // browses and types.
            dialog->setDirectory(QFileInfo(filePath).absolutePath());
            nameEdit->setFocus();
            nameEdit->clear();
            QTest::keyClicks(nameEdit, QFileInfo(filePath).fileName());
            // The accept button is clicked only once it is enabled.
            ASSERT_TRUE(QTest::qWaitFor([&] { return accept->isEnabled(); }));
            QTest::mouseClick(accept, Qt::LeftButton);
        });
        poll->start();
    }

    // Opens a session file as the desktop hands one over, and waits until it has opened or was
    // refused.
    void openSession(const QString& path) {
        // Records the count before opening, so the wait holds no matter how many outcomes came
        // earlier. Up to 20 s is allowed, since reading every file the session names can take a
        // while.
        const int before = m_outcomes;
        m_viewer->sessions().openFile(path);
        WAIT_UNTIL_FOR(m_outcomes > before, 20000);
    }

    // The text of the session message on screen; absent when none is shown.
    static std::optional<QString> shownMessage() {
        // Searches every top-level widget, and only a visible box named sessionMessage counts. It
        // also requires plain-text format, so paths with markup such as "<b>" show literally.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->objectName() == QStringLiteral("sessionMessage") && box->isVisible()) {
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                return box->text();
            }
        }
        return std::nullopt;
    }

    static void closeMessages() {
        // Closes every visible message box, not only session messages.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                box->close();
            }
        }
    }

    static SessionDocument readSession(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Parses with the same reader the viewer uses. A parse error fails the test with its text
        // and gives a default SessionDocument, so the caller's comparisons still run.
        const Result<SessionDocument, QString> document = readSessionJson(file.readAll());
        EXPECT_TRUE(document) << (document ? std::string() : document.error().toStdString());
        return document ? *document : SessionDocument();
    }

    // A window of two spectra with every setting away from its default, a velocity tab beside it,
    // and a second frame at a known place: the session the tests save.
    void buildWindows() {
        PlotFrame* first = m_viewer->frames().front();
        PlotWindow* plot = first->currentPlotWindow();
        // Writes 200 text samples starting at 6500.
        const QString text = writeFile(QStringLiteral("spectra/vega.txt"), textSpectrum(6500, 200, 1.0));
        // A FITS spectrum of six 32-bit float samples, since BITPIX -32 means IEEE floats. CRVAL1,
        // CDELT1 and CRPIX1 place pixel 1 at 6540 with steps of 2.0. OBJNAME later returns as the
        // series' target name.
        const QString fits =
            writeFile(QStringLiteral("spectra/deneb.fits"),
                      fitstest::spectrumFile(
                          -32, {1.0, 1.5, 2.0, 1.25, 0.75, 1.0},
                          {fitstest::valueCard("CRVAL1", "6540.0"), fitstest::valueCard("CDELT1", "2.0"),
                           fitstest::valueCard("CRPIX1", "1.0"), fitstest::valueCard("OBJNAME", "'Deneb'")}));
        load(plot, {text, fits});
        PlotWindowState& state = plot->state();
        // Edits a copy of the series list and writes it back through restoreSeries.
        std::vector<SeriesEntry> series = state.seriesStore().series();
        series[0].color = SeriesColor::rgb(0x3366CC);
        series[0].xShift = 0.125;
        series[0].yShift = -0.5;
        // One third has no exact binary form, so equal values after reopening show the number is
        // saved and read back exactly.
        series[0].normalizationScale = 1.0 / 3.0;
        series[1].isVisible = false;
        series[1].color = SeriesColor::named(PaletteColor::teal);
        state.seriesStore().restoreSeries(series, 5);
        state.setZoomDomain(Interval{6510.25, 6560.5});
        state.setYZoomDomain(Interval{-0.75, 3.5});
        // The angle brackets check that a title with markup survives saving as written.
        state.chartSettingsStore().setCustomChartTitle(QStringLiteral("Vega <and> Deneb"));
        state.chartSettingsStore().setYAxisLabelOption(YAxisLabelOption::flux);
        state.chartSettingsStore().enableLinesInRange(6500, 6600);
        // Ensures the range 6500–6600 enabled at least one line, so the saved set of line keys is
        // not empty.
        ASSERT_FALSE(state.chartSettingsStore().enabledLineKeys().isEmpty());
        state.setIsSeriesSidebarPresented(false);
        MeasurementRow row = windowtest::fullMeasurementRow(QStringLiteral("vega.txt"));
        // The row refers to the first series by id, so after reopening it must point at the
        // reopened series.
        row.seriesId = series[0].id;
        state.addMeasurementRow(row);

        PlotWindow* velocity = first->openTab();
        WAIT_UNTIL(velocity->hasAppeared());
        load(velocity, {writeFile(QStringLiteral("spectra/altair.txt"), textSpectrum(6540, 80, 2.0))});
        // Velocity axis around a rest wavelength of 6562.8 with a window of −900 to 900, plus one
        // overlay; the remaining calls set the overlay settings away from their defaults.
        velocity->state().setXAxisMode(PlotXAxisMode::velocity(6562.8, Interval{-900, 900}));
        velocity->state().setVelocityOverlays({VelocityOverlayEntry{
            QUuid::createUuid(), QStringLiteral("H\u03b1"), 6562.8, Interval{-400, 400}}});
        velocity->state().setNormaliseVelocityOverlays(false);
        velocity->state().setVelocityOverlayYShift(0.375);
        // Returns to the first tab so the saved current tab index is 0.
        first->tabWidget()->setCurrentIndex(0);

        PlotFrame* second = m_viewer->openFrame();
        WAIT_UNTIL(second->currentPlotWindow()->hasAppeared());
        load(second->currentPlotWindow(),
             {writeFile(QStringLiteral("other/sirius.txt"), textSpectrum(4800, 60, 5.0))});
        // The geometry is asserted before saving, so a later mismatch in the session comes from
        // saving or opening, not from the window manager.
        second->setGeometry(savedGeometry);
        ASSERT_EQ(second->normalGeometry(), savedGeometry);
        // The first frame is made active again, so menu clicks and Ctrl+S go to it.
        activate(first);
    }

    // Where the second frame is put: within the offscreen screen, and larger than a frame's least size.
    const QRect savedGeometry{30, 40, 760, 540};
    // Holds every file a test writes, along with the settings; QTemporaryDir removes it and its
    // contents when the fixture is destroyed.
    QTemporaryDir m_folder;
    // Owned by the fixture and replaced by startViewer; reset destroys it before a new viewer is
    // made.
    std::unique_ptr<HalvaneApplication> m_viewer;
    int m_outcomes = 0; ///< sessions opened or refused since the viewer started
};

TEST_F(SessionTest, SavedFromTheMenuAndOpenedInAFreshViewerEveryFieldReturns) {
    buildWindows();
    const QList<PlotFrame*> original = m_viewer->frames();
    // Typing "night" should produce night.halvane, because the save adds the extension.
    const QString expectedPath = m_folder.filePath(QStringLiteral("night.halvane"));

    // The first Save Session asks; the name typed without the extension gets it.
    answerNextFileDialog(QStringLiteral("Save Session"), QFileDialog::AcceptSave,
                         {QStringLiteral("Halvane sessions (*.halvane)")},
                         m_folder.filePath(QStringLiteral("night")));
    chooseFromMenu(original.front(), QStringLiteral("File"), MenuCommand::saveSession);
    WAIT_UNTIL(QFileInfo::exists(expectedPath));
    EXPECT_EQ(m_viewer->sessions().currentFilePath(), expectedPath);
    // The written file must equal a fresh capture of the open frames, taken relative to the same
    // folder.
    EXPECT_EQ(readSession(expectedPath), captureSession(original, QDir(m_folder.path())));

    // Later ones write to the same file without asking.
    bool dialogAppeared = false;
    // Rejects any file dialog that appears and records that it did, showing that a second save
    // does not ask for a name.
    QTimer refuseDialogs;
    QObject::connect(&refuseDialogs, &QTimer::timeout, [&dialogAppeared] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialogAppeared = true;
            dialog->reject();
        }
    });
    refuseDialogs.start(20);
    PlotWindowState& velocity = original.front()->plotWindowAt(1)->state();
    // Changes the velocity tab's title so the second save can be told apart from the first.
    velocity.chartSettingsStore().setCustomChartTitle(QStringLiteral("Saved again"));
    QTest::keyClick(original.front(), Qt::Key_S, Qt::ControlModifier);
    // Waits until the file on disk carries the new title, which shows that Ctrl+S wrote to the
    // current file.
    WAIT_UNTIL(readSession(expectedPath).frames.front().tabs.at(1).customChartTitle ==
               QStringLiteral("Saved again"));
    refuseDialogs.stop();
    EXPECT_FALSE(dialogAppeared);

    const SessionDocument saved = readSession(expectedPath);
    ASSERT_EQ(saved.frames.size(), std::size_t{2});
    ASSERT_EQ(saved.frames[0].tabs.size(), std::size_t{2});
    const SessionTab& firstTab = saved.frames[0].tabs[0];
    ASSERT_EQ(firstTab.series.size(), std::size_t{2});
    EXPECT_EQ(firstTab.series[0].relativePath, QStringLiteral("spectra/vega.txt"));
    EXPECT_EQ(firstTab.series[0].color, SeriesColor::rgb(0x3366CC));
    EXPECT_EQ(firstTab.series[0].normalizationScale, 1.0 / 3.0);
    EXPECT_FALSE(firstTab.series[1].isVisible);
    EXPECT_EQ(firstTab.zoomDomain, OptionalInterval(Interval{6510.25, 6560.5}));
    EXPECT_EQ(firstTab.measurements.rows.size(), std::size_t{1});
    EXPECT_TRUE(saved.frames[0].tabs[1].xAxisMode.isVelocity());
    EXPECT_EQ(saved.frames[1].geometry, savedGeometry);
    EXPECT_EQ(saved.frames[0].currentTabIndex, 0);

    // A fresh viewer opens it through File > Open Session..., beside its own empty frame.
    startViewer({});
    answerNextFileDialog(QStringLiteral("Open Session"), QFileDialog::AcceptOpen,
                         {QStringLiteral("Halvane sessions (*.halvane)"), QStringLiteral("All files (*)")},
                         expectedPath);
    chooseFromMenu(m_viewer->frames().front(), QStringLiteral("File"), MenuCommand::openSession);
    WAIT_UNTIL_FOR(m_viewer->frames().size() == 3, 20000);
    // Skips the fresh viewer's own frame so only the session's frames are compared.
    const QList<PlotFrame*> opened = m_viewer->frames().mid(1);
    EXPECT_EQ(captureSession(opened, QDir(m_folder.path())), saved);
    EXPECT_EQ(shownMessage(), std::nullopt) << "every file was there as saved";
    EXPECT_EQ(m_viewer->sessions().currentFilePath(), expectedPath);

    // The samples are the files' own, read again.
    const std::vector<SeriesEntry>& reopened =
        opened.front()->plotWindowAt(0)->state().seriesStore().series();
    ASSERT_EQ(reopened.size(), std::size_t{2});
    // 200 points, as textSpectrum wrote, shows the samples were read from the file again.
    EXPECT_EQ(reopened[0].points->size(), std::size_t{200});
    EXPECT_EQ(reopened[1].targetName, std::optional<QString>(QStringLiteral("Deneb")));
    // Series ids are restored, so the measurement row still refers to the first series.
    EXPECT_EQ(opened.front()->plotWindowAt(0)->state().measurementRows().front().seriesId, reopened[0].id);
}

// The folder of a session and its spectra moved elsewhere (here: copied, the old one still there):
// the files next to the session win over the absolute paths it was saved with.
TEST_F(SessionTest, AMovedFolderOpensTheFilesBesideTheSession) {
    const QString original = writeFile(QStringLiteral("night/data/vega.txt"), textSpectrum(6500, 50, 1.0));
    PlotWindow* window = m_viewer->activePlotWindow();
    load(window, {original});
    const QString sessionPath = m_folder.filePath(QStringLiteral("night/night.halvane"));
    // saveTo writes directly, with no dialog.
    ASSERT_TRUE(m_viewer->sessions().saveTo(sessionPath));

    // Identical bytes at the new place, so only the path tells which file was chosen.
    const QString moved = writeFile(QStringLiteral("moved/data/vega.txt"), textSpectrum(6500, 50, 1.0));
    ASSERT_TRUE(QFile::copy(sessionPath, m_folder.filePath(QStringLiteral("moved/night.halvane"))));
    // The copy sits in moved/, where its relative path data/vega.txt finds the moved file.
    openSession(m_folder.filePath(QStringLiteral("moved/night.halvane")));
    ASSERT_EQ(m_viewer->frames().size(), 2);
    const std::vector<SeriesEntry>& series =
        m_viewer->frames().back()->currentPlotWindow()->state().seriesStore().series();
    ASSERT_EQ(series.size(), std::size_t{1});
    EXPECT_EQ(series.front().sourceFilePath, std::optional<QString>(moved));

    // Where nothing lies beside it, the absolute path still finds the file.
    ASSERT_TRUE(QFile::copy(sessionPath, m_folder.filePath(QStringLiteral("elsewhere.halvane"))));
    openSession(m_folder.filePath(QStringLiteral("elsewhere.halvane")));
    ASSERT_EQ(m_viewer->frames().size(), 3);
    EXPECT_EQ(
        m_viewer->frames().back()->currentPlotWindow()->state().seriesStore().series().front().sourceFilePath,
        std::optional<QString>(original));
    EXPECT_EQ(shownMessage(), std::nullopt);
}

// The hash saved is the one taken when the file was loaded (saving reads no file), so a file edited
// after loading is already "changed" when the session is opened again.
TEST_F(SessionTest, AChangedFileIsNamedAndStillOpens) {
    const QString kept = writeFile(QStringLiteral("kept.txt"), textSpectrum(6500, 40, 1.0));
    const QString edited = writeFile(QStringLiteral("edited.txt"), textSpectrum(6500, 40, 1.0));
    load(m_viewer->activePlotWindow(), {kept, edited});
    // The file changes after loading but before saving, so the saved hash already differs from the
    // file on disk.
    writeFile(QStringLiteral("edited.txt"), textSpectrum(6500, 41, 1.0));
    const QString sessionPath = m_folder.filePath(QStringLiteral("night.halvane"));
    ASSERT_TRUE(m_viewer->sessions().saveTo(sessionPath));
    const SessionDocument saved = readSession(sessionPath);
    // The hash of the 40-line bytes that were loaded, not of the 41-line file now on disk.
    ASSERT_EQ(saved.frames.at(0).tabs.at(0).series.at(1).sha256,
              QCryptographicHash::hash(textSpectrum(6500, 40, 1.0), QCryptographicHash::Sha256))
        << "the hash of the bytes as they were loaded";

    openSession(sessionPath);
    EXPECT_EQ(shownMessage(),
              QStringLiteral("These files have changed since the session was saved:\n") + edited);
    ASSERT_EQ(m_viewer->frames().size(), 2);
    const std::vector<SeriesEntry>& series =
        m_viewer->frames().back()->currentPlotWindow()->state().seriesStore().series();
    ASSERT_EQ(series.size(), std::size_t{2});
    // Points come from the file as it is now, even though it was reported as changed.
    EXPECT_EQ(series[1].points->size(), std::size_t{41}) << "the file as it is now";
}

TEST_F(SessionTest, MissingFilesAreListedInOneMessageAndTheRestIsRestored) {
    PlotWindow* window = m_viewer->activePlotWindow();
    const QString gone = writeFile(QStringLiteral("gone.txt"), textSpectrum(6500, 30, 1.0));
    const QString kept = writeFile(QStringLiteral("kept.txt"), textSpectrum(6500, 30, 2.0));
    const QString alsoGone = writeFile(QStringLiteral("sub/also gone.txt"), textSpectrum(6500, 30, 3.0));
    load(window, {gone, kept});
    PlotWindow* second = m_viewer->frames().front()->openTab();
    WAIT_UNTIL(second->hasAppeared());
    // gone.txt is loaded in both tabs, so the message must still list it only once.
    load(second, {alsoGone, gone});
    const QString sessionPath = m_folder.filePath(QStringLiteral("night.halvane"));
    ASSERT_TRUE(m_viewer->sessions().saveTo(sessionPath));
    // Taken before the files are removed, to show the kept series gets its id back.
    const QUuid keptID = window->state().seriesStore().series()[1].id;
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(QFile::remove(alsoGone));

    openSession(sessionPath);
    // Each file once, in the session's order, however many tabs showed it.
    EXPECT_EQ(shownMessage(), QStringLiteral("These files could not be opened:\n") + gone + u'\n' + alsoGone);
    ASSERT_EQ(m_viewer->frames().size(), 2);
    PlotFrame* opened = m_viewer->frames().back();
    // The second tab is restored even though none of its series could be opened.
    ASSERT_EQ(opened->tabCount(), 2);
    const std::vector<SeriesEntry>& restored = opened->plotWindowAt(0)->state().seriesStore().series();
    ASSERT_EQ(restored.size(), std::size_t{1});
    EXPECT_EQ(restored.front().id, keptID);
    EXPECT_EQ(restored.front().sourceFilePath, std::optional<QString>(kept));
    EXPECT_TRUE(opened->plotWindowAt(1)->state().seriesStore().series().empty());
}

TEST_F(SessionTest, ARefusedSessionFileShowsItsMessageAndOpensNothing) {
    PlotWindow* window = m_viewer->activePlotWindow();
    load(window, {writeFile(QStringLiteral("star.txt"), textSpectrum(6500, 30, 1.0))});
    const QString valid = m_folder.filePath(QStringLiteral("valid.halvane"));
    ASSERT_TRUE(m_viewer->sessions().saveTo(valid));
    QFile validFile(valid);
    ASSERT_TRUE(validFile.open(QIODevice::ReadOnly));
    const QByteArray validBytes = validFile.readAll();
    // A valid session with its version raised to 7 gives a file that is correct apart from its
    // version.
    QJsonObject newerObject = QJsonDocument::fromJson(validBytes).object();
    // Confirms the written version is 1, so raising it to 7 is a real change.
    ASSERT_EQ(newerObject.value(QStringLiteral("version")), QJsonValue(1));
    newerObject.insert(QStringLiteral("version"), 7);
    const QByteArray newer = QJsonDocument(newerObject).toJson();
    const QString damaged = session_errors::damaged();
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"not JSON", "frames: none", damaged},
        {"cut short", validBytes.left(validBytes.size() / 2), damaged},
        {"another program's JSON", R"({"format": "other", "version": 1, "frames": []})", damaged},
        {"a newer version", newer, session_errors::newerVersion(7)},
    };
    int round = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each round writes a file with its own name, refused1 to refused4, so the path in each
        // message is distinct.
        const QString path = writeFile(QStringLiteral("refused%1.halvane").arg(++round), testCase.bytes);
        openSession(path);
        // The message is the reason, an empty line, then the session's path.
        EXPECT_EQ(shownMessage(), testCase.message + QStringLiteral("\n\n") + path);
        closeMessages();
        // A refused file opens nothing and leaves the existing frame, tab and series as they were.
        EXPECT_EQ(m_viewer->frames().size(), 1);
        EXPECT_EQ(m_viewer->frames().front()->tabCount(), 1);
        EXPECT_EQ(window->state().seriesStore().series().size(), std::size_t{1});
        // The current session path stays empty, since no session was opened.
        EXPECT_TRUE(m_viewer->sessions().currentFilePath().isEmpty());
    }

    // For a file that does not exist, the reason comes from the read error, so only the fixed
    // start of the message is checked.
    const QString missing = m_folder.filePath(QStringLiteral("missing.halvane"));
    openSession(missing);
    const std::optional<QString> message = shownMessage();
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(QStringLiteral("The session ") + missing +
                                    QStringLiteral(" could not be read: ")))
        << message->toStdString();
    EXPECT_EQ(m_viewer->frames().size(), 1);
}

TEST_F(SessionTest, ASessionOpensBesideTheWindowsAlreadyOpen) {
    PlotWindow* window = m_viewer->activePlotWindow();
    load(window, {writeFile(QStringLiteral("one.txt"), textSpectrum(6500, 30, 1.0))});
    PlotFrame* other = m_viewer->openFrame();
    WAIT_UNTIL(other->currentPlotWindow()->hasAppeared());
    load(other->currentPlotWindow(), {writeFile(QStringLiteral("two.txt"), textSpectrum(6500, 30, 2.0))});
    const QString sessionPath = m_folder.filePath(QStringLiteral("night.halvane"));
    ASSERT_TRUE(m_viewer->sessions().saveTo(sessionPath));
    // Captured before opening, to show that opening leaves the windows already open as they were.
    const SessionDocument before = captureSession(m_viewer->frames(), QDir(m_folder.path()));

    openSession(sessionPath);
    // Two frames already open plus the session's two.
    ASSERT_EQ(m_viewer->frames().size(), 4);
    EXPECT_EQ(captureSession(m_viewer->frames().mid(0, 2), QDir(m_folder.path())), before)
        << "the windows already open are left as they were";
    EXPECT_EQ(captureSession(m_viewer->frames().mid(2), QDir(m_folder.path())).frames.size(), std::size_t{2});
}

// A save that cannot be written says so and leaves the file it was to replace as it was.
TEST_F(SessionTest, ASaveThatFailsSaysWhyAndKeepsTheEarlierFile) {
    load(m_viewer->activePlotWindow(), {writeFile(QStringLiteral("one.txt"), textSpectrum(6500, 30, 1.0))});
    const QString folder = m_folder.filePath(QStringLiteral("sessions"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString sessionPath = folder + QStringLiteral("/night.halvane");
    answerNextFileDialog(QStringLiteral("Save Session"), QFileDialog::AcceptSave,
                         {QStringLiteral("Halvane sessions (*.halvane)")}, sessionPath);
    // Save Session As sets the current path through the dialog, so the next Ctrl+S writes there
    // without asking.
    chooseFromMenu(m_viewer->frames().front(), QStringLiteral("File"), MenuCommand::saveSessionAs);
    WAIT_UNTIL(QFileInfo::exists(sessionPath));

    // With the folder gone, the next write to the current path cannot succeed.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QTest::keyClick(m_viewer->frames().front(), Qt::Key_S, Qt::ControlModifier);
    // The message is read straight after the key click, with no wait, so the failed save must
    // report at once.
    const std::optional<QString> message = shownMessage();
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(QStringLiteral("The session could not be saved to ") + sessionPath +
                                    QStringLiteral(": ")))
        << message->toStdString();
    EXPECT_FALSE(QFileInfo::exists(sessionPath));
    // The current path is kept after a failed save.
    EXPECT_EQ(m_viewer->sessions().currentFilePath(), sessionPath);
}

// Every way a file reaches the running viewer opens a session file as a session; spectra dropped
// with it still load into the window they were dropped on.
TEST_F(SessionTest, DroppedForwardedAndDesktopSessionFilesOpen) {
    PlotWindow* window = m_viewer->activePlotWindow();
    load(window, {writeFile(QStringLiteral("one.txt"), textSpectrum(6500, 30, 1.0))});
    const QString sessionPath = m_folder.filePath(QStringLiteral("night.halvane"));
    ASSERT_TRUE(m_viewer->sessions().saveTo(sessionPath));
    const QString spectrum = writeFile(QStringLiteral("two.txt"), textSpectrum(6500, 30, 2.0));
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"dropped on a window with a spectrum",
         [&] {
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(sessionPath), QUrl::fromLocalFile(spectrum)});
             // Drag and drop is tested on the content view, the widget that receives imports.
             ContentView* content = &window->content();
             const QPoint where = content->rect().center();
             QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(content, &enter);
             // The view must accept the drag enter for a list holding a session file.
             ASSERT_TRUE(enter.isAccepted());
             QDropEvent drop(QPointF(where), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(content, &drop);
         }},
        {"named by a later launch", [&] { m_viewer->receiveForwardedFiles({sessionPath}); }},
        {"handed over by the desktop",
         [&] {
             QFileOpenEvent event(sessionPath);
             QApplication::sendEvent(qApp, &event);
         }},
    };
    // Each case opens the same session, which has one frame, so the frame count grows by one per
    // case.
    qsizetype frames = m_viewer->frames().size();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const int before = m_outcomes;
        testCase.open();
        WAIT_UNTIL_FOR(m_outcomes > before, 20000);
        ASSERT_EQ(m_viewer->frames().size(), ++frames);
        // The newest frame is the session's, holding its one saved series.
        EXPECT_EQ(m_viewer->frames().back()->currentPlotWindow()->state().seriesStore().series().size(),
                  std::size_t{1});
    }
    // One series from loading plus the spectrum dropped beside the session.
    EXPECT_EQ(window->state().seriesStore().series().size(), std::size_t{2})
        << "the spectrum dropped with the session joined the window it was dropped on";
}

// `halvane night.halvane`: the session's frames open in place of the launch's empty frame.
TEST_F(SessionTest, ALaunchNamingASessionOpensItInsteadOfAnEmptyFrame) {
    load(m_viewer->activePlotWindow(), {writeFile(QStringLiteral("one.txt"), textSpectrum(6500, 30, 1.0))});
    PlotFrame* second = m_viewer->openFrame();
    WAIT_UNTIL(second->currentPlotWindow()->hasAppeared());
    load(second->currentPlotWindow(), {writeFile(QStringLiteral("two.txt"), textSpectrum(6500, 30, 2.0))});
    const QString sessionPath = m_folder.filePath(QStringLiteral("night.halvane"));
    ASSERT_TRUE(m_viewer->sessions().saveTo(sessionPath));
    const SessionDocument saved = readSession(sessionPath);

    // Launching with the session's path: the session's two frames take the place of the launch's
    // empty frame, so exactly two remain.
    startViewer({sessionPath});
    WAIT_UNTIL_FOR(m_outcomes == 1, 20000);
    WAIT_UNTIL(m_viewer->frames().size() == 2);
    EXPECT_EQ(captureSession(m_viewer->frames(), QDir(m_folder.path())), saved);

    // A refused session leaves the launch's frame, with the message over it.
    const QString refused = writeFile(QStringLiteral("refused.halvane"), "{}");
    startViewer({refused});
    // The counter restarted in startViewer, so one outcome means this launch's session was
    // refused.
    WAIT_UNTIL(m_outcomes == 1);
    EXPECT_EQ(m_viewer->frames().size(), 1);
    EXPECT_TRUE(shownMessage().has_value());
}

// The real program: a launch naming a session shows its windows with their series.
TEST(SessionProgram, ALaunchNamingASessionShowsItsSeries) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The folder also serves as XDG_RUNTIME_DIR, which the XDG Base Directory spec requires to
    // have mode 0700, owner only.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile spectrum(folder.filePath(QStringLiteral("star.txt")));
    ASSERT_TRUE(spectrum.open(QIODevice::WriteOnly));
    spectrum.write(textSpectrum(6500, 30, 1.0));
    spectrum.close();
    SessionDocument document;
    SessionSeries series;
    series.id = QUuid::createUuid();
    series.relativePath = QStringLiteral("star.txt");
    SessionTab tab;
    // Two series read from the same file, each with its own id.
    tab.series = {series, series};
    tab.series[1].id = QUuid::createUuid();
    document.frames.push_back(SessionFrame{QRect(), false, 0, {tab}});
    QFile session(folder.filePath(QStringLiteral("night.halvane")));
    ASSERT_TRUE(session.open(QIODevice::WriteOnly));
    session.write(writeSessionJson(document));
    session.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Runtime, config and data folders all point into the temporary folder, so the child process
    // uses no settings of the user running the tests.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    // The offscreen platform lets the program run with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With this probe value the test expects the program to finish by itself and to print "painted
    // 2" on standard output.
    environment.insert(QStringLiteral("HALVANE_PAINT_PROBE"), QStringLiteral("exit-loaded"));
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    // The working directory is the folder, so the bare name night.halvane resolves to the session
    // written above.
    viewer.setWorkingDirectory(folder.path());
    viewer.start(QStringLiteral(HALVANE_BINARY), {QStringLiteral("night.halvane")});
    // Up to 30 s for launch, loading and exit; standard error is printed if the exit code is not
    // 0.
    ASSERT_TRUE(viewer.waitForFinished(30000));
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    EXPECT_TRUE(viewer.readAllStandardOutput().contains("painted 2"));
}

} // namespace
