#include "app/HalvaneApplication.h"
#include "annotations/ChartSettingsStore.h"
#include "io/FitsTestFiles.h"
#include "io/SpectrumFileLoader.h"
#include "platform/AppearanceSettings.h"
#include "plotview/PlotCanvasWidget.h"
#include "support/WaitUntil.h"
#include "ui/ChartSettingsView.h"
#include "ui/ContentView.h"
#include "ui/HalvaneCommands.h"
#include "ui/ListImportDialog.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "ui/SeriesSidebarView.h"
#include "windows/PlotWindowState.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

using namespace halvane;

namespace {

class HalvaneApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Preferences the windows keep in the application's settings (the inspector's) stay here.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_folder.filePath(QStringLiteral("config")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_folder.filePath(QStringLiteral("config")));
        m_viewer = std::make_unique<HalvaneApplication>(
            m_folder.filePath(QStringLiteral("storage")),
            std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")),
                                        QSettings::IniFormat));
        m_viewer->start({});
        ASSERT_EQ(m_viewer->frames().size(), 1);
        activate(m_viewer->frames().front());
    }

    void TearDown() override { m_viewer.reset(); }

    static void activate(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        WAIT_UNTIL((QApplication::activeWindow()) == (window));
    }

    PlotFrame* frame() const { return m_viewer->frames().front(); }
    QAction* action(MenuCommand command) const { return m_viewer->commands().action(command); }

    // Chooses an item the way a user does: opens its menu from the menu bar and clicks the item.
    void chooseFromMenu(PlotFrame* inFrame, const QString& menuTitle, MenuCommand command) {
        QMenuBar* bar = inFrame->menuBar();
        QMenu* menu = nullptr;
        for (QAction* menuAction : bar->actions()) {
            if (menuAction->text().remove(u'&') == menuTitle) {
                menu = menuAction->menu();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
            }
        }
        ASSERT_NE(menu, nullptr) << menuTitle.toStdString();
        WAIT_UNTIL(menu->isVisible());
        // The offscreen platform activates the menu's window late and does not hand activation back
        // to the frame when it closes, as a desktop does: wait for the one, then do the other. Where
        // activation never comes the click below still reaches the menu, so a timeout is no failure.
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == menu; }, 2000));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action(command)).center());
        WAIT_UNTIL(!menu->isVisible());
        activate(inFrame);
    }

    // Answers the next file dialog: checks how it is set up, then types `filePath` and presses
    // Enter, or presses Escape when `filePath` is empty. The dialog runs its own event loop, so this
    // is armed before the menu item that opens it is chosen.
    void answerNextListImportDialog(const QString& filePath) {
        auto* poll = new QTimer(this->m_viewer.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, filePath] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            // A failed check below must not leave the dialog's event loop running.
            const auto closeIfStillOpen = qScopeGuard([dialog] {
                if (dialog->isVisible()) {
                    dialog->reject();
                }
            });
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import Custom Annotation List"));
            EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Import"));
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
            EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("Comma-Separated Text (*.csv)"),
                                                          QStringLiteral("Plain Text (*.txt *.text)")}));
            if (filePath.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QPushButton* importButton = buttons->button(QDialogButtonBox::Open);
            ASSERT_NE(importButton, nullptr);
            EXPECT_EQ(importButton->text(), QStringLiteral("Import"));
            auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameEdit, nullptr);
            // Typing a name in the folder the user has gone to, as one does.
            dialog->setDirectory(QFileInfo(filePath).absolutePath());
            nameEdit->setFocus();
            QTest::keyClicks(nameEdit, QFileInfo(filePath).fileName());
            // The dialog looks the typed path up on its own before it lets it be chosen.
            ASSERT_TRUE(QTest::qWaitFor([&] { return importButton->isEnabled(); }));
            QTest::mouseClick(importButton, Qt::LeftButton);
        });
        poll->start();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<HalvaneApplication> m_viewer;
};

TEST_F(HalvaneApplicationTest, ShortcutsOpenAndCloseTabsAndFlipTheSidebar) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindow* first = m_viewer->focusedPlotWindow();

    QTest::keyClick(frame(), Qt::Key_T, Qt::ControlModifier);
    WAIT_UNTIL((frame()->tabCount()) == (2));
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != first);
    EXPECT_TRUE(action(MenuCommand::moveTabToNewWindow)->isEnabled());

    // Setup and the sidebar item flip the same flag; the item's title follows it.
    PlotWindowState& state = m_viewer->focusedPlotWindow()->state();
    EXPECT_EQ(action(MenuCommand::toggleSidebar)->text(), QStringLiteral("Hide Sidebar"));
    QTest::keyClick(frame(), Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    WAIT_UNTIL(!state.isSeriesSidebarPresented());
    EXPECT_EQ(action(MenuCommand::toggleSidebar)->text(), QStringLiteral("Show Sidebar"));
    QTest::keyClick(frame(), Qt::Key_S, Qt::ControlModifier | Qt::MetaModifier);
    WAIT_UNTIL(state.isSeriesSidebarPresented());

    QTest::keyClick(frame(), Qt::Key_W, Qt::ControlModifier);
    WAIT_UNTIL((frame()->tabCount()) == (1));
    WAIT_UNTIL((m_viewer->focusedPlotWindow()) == (first));
    EXPECT_FALSE(action(MenuCommand::moveTabToNewWindow)->isEnabled());
}

TEST_F(HalvaneApplicationTest, EnablingFollowsTheFocusedWindowAndNoneWhileAboutIsInFront) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindowState& state = m_viewer->focusedPlotWindow()->state();
    EXPECT_TRUE(action(MenuCommand::openSampleFITS)->isEnabled());
    EXPECT_FALSE(action(MenuCommand::exportPlot)->isEnabled());
    EXPECT_FALSE(action(MenuCommand::clearAll)->isEnabled());

    chooseFromMenu(frame(), QStringLiteral("File"), MenuCommand::openSampleFITS);
    WAIT_UNTIL(state.hasVisibleSeries());
    WAIT_UNTIL(action(MenuCommand::exportPlot)->isEnabled());
    EXPECT_TRUE(action(MenuCommand::clearAll)->isEnabled());

    QTest::keyClick(frame(), Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    WAIT_UNTIL(!state.hasLoadedSeries());
    WAIT_UNTIL(!action(MenuCommand::clearAll)->isEnabled());

    chooseFromMenu(frame(), QStringLiteral("Help"), MenuCommand::about);
    WAIT_UNTIL(m_viewer->aboutWindow() != nullptr);
    EXPECT_EQ(m_viewer->aboutWindow()->windowTitle(), QStringLiteral("About Halvane"));
    activate(m_viewer->aboutWindow());
    WAIT_UNTIL(m_viewer->focusedPlotWindow() == nullptr);
    for (MenuCommand command :
         {MenuCommand::openFile, MenuCommand::openSampleFITS, MenuCommand::importCustomList,
          MenuCommand::exportPlot, MenuCommand::closeTab, MenuCommand::toggleSidebar,
          MenuCommand::seriesSetup, MenuCommand::clearAll}) {
        EXPECT_FALSE(action(command)->isEnabled()) << action(command)->text().toStdString();
    }
    EXPECT_TRUE(action(MenuCommand::about)->isEnabled());
    EXPECT_TRUE(action(MenuCommand::support)->isEnabled());
    EXPECT_EQ(action(MenuCommand::toggleSidebar)->text(), QStringLiteral("Show Sidebar"));

    // Opening About again brings the same window forward.
    QWidget* about = m_viewer->aboutWindow();
    m_viewer->showAbout();
    EXPECT_EQ(m_viewer->aboutWindow(), about);

    // A later launch naming no file brings the frame forward instead of opening another.
    m_viewer->receiveForwardedFiles({});
    EXPECT_EQ(m_viewer->frames().size(), 1);
    WAIT_UNTIL(QApplication::activeWindow() == frame());
}

TEST_F(HalvaneApplicationTest, MoveTabToNewWindowAndMergeAllWindowsKeepTheWindows) {
    QTest::keyClick(frame(), Qt::Key_T, Qt::ControlModifier);
    WAIT_UNTIL((frame()->tabCount()) == (2));
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindow* moved = m_viewer->focusedPlotWindow();
    const QUuid movedID = moved->state().windowID();

    chooseFromMenu(frame(), QStringLiteral("Window"), MenuCommand::moveTabToNewWindow);
    WAIT_UNTIL((m_viewer->frames().size()) == (2));
    EXPECT_EQ(m_viewer->frames().front()->tabCount(), 1);
    PlotFrame* second = m_viewer->frames().back();
    ASSERT_EQ(second->tabCount(), 1);
    EXPECT_EQ(second->currentPlotWindow()->state().windowID(), movedID);

    activate(second);
    WAIT_UNTIL(action(MenuCommand::mergeAllWindows)->isEnabled());
    chooseFromMenu(second, QStringLiteral("Window"), MenuCommand::mergeAllWindows);
    WAIT_UNTIL((m_viewer->frames().size()) == (1));
    EXPECT_EQ(m_viewer->frames().front()->tabCount(), 2);
    EXPECT_EQ(m_viewer->frames().front()->currentPlotWindow()->state().windowID(), movedID);
}

TEST_F(HalvaneApplicationTest, AppearanceReachesEveryOpenFrame) {
    QTest::keyClick(frame(), Qt::Key_N, Qt::ControlModifier);
    WAIT_UNTIL((m_viewer->frames().size()) == (2));
    m_viewer->appearanceSettings().setAppearanceRawValue(QStringLiteral("dark"));
    for (PlotFrame* each : m_viewer->frames()) {
        WAIT_UNTIL(each->palette().color(QPalette::Window).lightness() < 128);
    }
    m_viewer->appearanceSettings().setAppearanceRawValue(QStringLiteral("light"));
    for (PlotFrame* each : m_viewer->frames()) {
        WAIT_UNTIL(each->palette().color(QPalette::Window).lightness() > 128);
    }
}

TEST_F(HalvaneApplicationTest, FilesFromOutsideEachReachAWindow) {
    WAIT_UNTIL(m_viewer->activePlotWindow() != nullptr);
    const QString text = m_folder.filePath(QStringLiteral("star.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("6561 4\n6563 2\n");
    file.close();
    PlotWindowState& state = m_viewer->activePlotWindow()->state();
    QFileOpenEvent event(text);
    QApplication::sendEvent(qApp, &event);
    m_viewer->openFiles({QStringLiteral(":/SampleSpectrum.fits")});
    WAIT_UNTIL((state.seriesStore().series().size()) == (std::size_t{2}));
}

// The text a tooltip shows once Qt has rendered it: rich text when it looks like markup.
QString renderedToolTip(const QString& toolTip) {
    return Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText() : toolTip;
}

// Markup, entities, a right-to-left override and a bell in a file name (which cannot hold "/"), in FITS
// header text, in a line label and in a list name are shown exactly as written wherever they appear.
TEST_F(HalvaneApplicationTest, TextFromFilesAndUsersIsShownLiterally) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindow* window = m_viewer->focusedPlotWindow();
    const QString fileName = QStringLiteral("<b>Vega &amp; <img src=\"x.png\"> \u202E\u0007&x.fits");
    const QByteArray objectName = "'<i>Sirius</i> &lt;A&gt;'";
    const QString path =
        writeFile(fileName, fitstest::spectrumFile(16, {1, 2, 3, 4},
                                                   {fitstest::valueCard("OBJNAME", objectName.toStdString()),
                                                    fitstest::valueCard("OBSERVER", "'<u>Me</u>'")}));
    m_viewer->openFiles({path});
    WAIT_UNTIL(window->state().seriesStore().series().size() == 1);
    ChartSettingsStore& store = window->state().chartSettingsStore();
    const QString label = QStringLiteral("<b>H&alpha;</b> \u202Eab\u0007");
    const QString listName = QStringLiteral("<img src=\"y.png\"> & \u202Elist");
    store.addCustomLine(label, 6562.8, true);
    ASSERT_TRUE(store.saveCurrentAsList(listName).has_value());
    m_viewer->openFiles({m_folder.filePath(QStringLiteral("<i>gone.txt"))});
    WAIT_UNTIL(window->content().errorMessage().has_value());

    // Window and tab titles: the window manager shows titles as plain text; a tab's text doubles
    // the ampersand so that it is no mnemonic, and its tooltip renders to the title itself.
    EXPECT_EQ(window->windowTitle(), fileName);
    WAIT_UNTIL(frame()->windowTitle() == fileName);
    const QTabWidget* tabs = frame()->tabWidget();
    const QString tabText = tabs->tabText(0);
    EXPECT_FALSE(QString(tabText).remove(QStringLiteral("&&")).contains(u'&')) << tabText.toStdString();
    QString tabTextShown = QString(tabText).replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (tabTextShown.endsWith(QChar(0x2026))) { // a long title is cut with an ellipsis
        tabTextShown.chop(1);
    }
    EXPECT_TRUE(!tabTextShown.isEmpty() && fileName.startsWith(tabTextShown)) << tabText.toStdString();
    EXPECT_EQ(renderedToolTip(tabs->tabToolTip(0)).toStdString(), fileName.toStdString());

    // Every label takes its text as plain text: the load failure naming the missing file, the
    // readout, the captions and messages of the side panels.
    bool isFailureShown = false;
    for (const QLabel* each : frame()->findChildren<QLabel*>()) {
        if (!each->text().isEmpty()) {
            EXPECT_EQ(each->textFormat(), Qt::PlainText) << each->text().toStdString();
        }
        isFailureShown = isFailureShown || each->text().contains(QStringLiteral("\u201C<i>gone.txt\u201D"));
    }
    EXPECT_TRUE(isFailureShown);

    // Tables, lists and menus: each cell shows the text as written and its tooltip renders to it.
    QStringList shown;
    for (const QAbstractItemView* view : frame()->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                const QString display = index.data(Qt::DisplayRole).toString();
                const QString toolTip = index.data(Qt::ToolTipRole).toString();
                shown.append(display);
                if (!toolTip.isEmpty()) {
                    EXPECT_EQ(renderedToolTip(toolTip).toStdString(), display.toStdString());
                }
            }
        }
    }
    const auto isShown = [&](const QString& text) {
        return std::any_of(shown.cbegin(), shown.cend(),
                           [&](const QString& each) { return each.contains(text); });
    };
    EXPECT_TRUE(isShown(fileName)) << "the series table";
    EXPECT_TRUE(isShown(QStringLiteral("OBJNAME = '<i>Sirius</i> &lt;A&gt;'"))) << "the FITS header";
    EXPECT_TRUE(isShown(label)) << "the line table";
    EXPECT_TRUE(isShown(listName)) << "the saved lists menu";
}

TEST_F(HalvaneApplicationTest, ImportCustomListReportsThroughTheChartSettingsStore) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    ChartSettingsStore& store = m_viewer->focusedPlotWindow()->state().chartSettingsStore();
    const QString empty = writeFile(QStringLiteral("empty.csv"), "# nothing here\n");
    const QString balmer = writeFile(QStringLiteral("Balmer.csv"), "list name,Balmer\nH-alpha,6562.801\n");

    answerNextListImportDialog(empty);
    chooseFromMenu(frame(), QStringLiteral("File"), MenuCommand::importCustomList);
    WAIT_UNTIL(store.loadErrorMessage().has_value());
    EXPECT_EQ(*store.loadErrorMessage(),
              QStringLiteral("List import failed: No valid spectral lines were found in the CSV."));

    // Cancelling leaves the message as it was.
    answerNextListImportDialog(QString());
    chooseFromMenu(frame(), QStringLiteral("File"), MenuCommand::importCustomList);
    EXPECT_TRUE(store.loadErrorMessage().has_value());

    answerNextListImportDialog(balmer);
    chooseFromMenu(frame(), QStringLiteral("File"), MenuCommand::importCustomList);
    WAIT_UNTIL(!store.loadErrorMessage().has_value());
    bool found = false;
    for (const AnnotationListEntry& list : store.annotationLists()) {
        found = found || list.name == QStringLiteral("Balmer");
    }
    EXPECT_TRUE(found);
}

TEST_F(HalvaneApplicationTest, DuplicateInNewTabOpensASelectedTabCarryingTheWindow) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindow* source = m_viewer->focusedPlotWindow();
    chooseFromMenu(frame(), QStringLiteral("File"), MenuCommand::openSampleFITS);
    WAIT_UNTIL(source->state().hasVisibleSeries());
    QTest::keyClick(frame(), Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    WAIT_UNTIL(!source->state().isSeriesSidebarPresented());

    PlotCanvasWidget* canvas = source->content().canvas();
    ASSERT_NE(canvas, nullptr);
    WAIT_UNTIL(canvas->isVisible());
    // An explicit y range, set with Ctrl+wheel over the plot, travels with the copy.
    WAIT_UNTIL(canvas->hoverOverlay() != nullptr && canvas->plotFrame().has_value());
    const QPoint plotCentre = canvas->plotFrame()->center().toPoint();
    QWheelEvent wheel(QPointF(plotCentre), QPointF(canvas->hoverOverlay()->mapToGlobal(plotCentre)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas->hoverOverlay(), &wheel);
    WAIT_UNTIL(source->state().yZoomDomain().has_value());
    QTest::mouseClick(frame()->windowHandle(), Qt::RightButton, {},
                      canvas->mapTo(frame(), canvas->rect().center()));
    QMenu* plotMenu = nullptr;
    WAIT_UNTIL((plotMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QAction* duplicate = nullptr;
    for (QAction* item : plotMenu->actions()) {
        if (item->text() == QStringLiteral("Duplicate in New Tab")) {
            duplicate = item;
        }
    }
    ASSERT_NE(duplicate, nullptr);
    QTest::mouseClick(plotMenu, Qt::LeftButton, {}, plotMenu->actionGeometry(duplicate).center());

    WAIT_UNTIL(frame()->tabCount() == 2);
    PlotWindow* copy = frame()->currentPlotWindow();
    ASSERT_NE(copy, source);
    EXPECT_TRUE(copy->seeding().didApplySeedSnapshot());
    EXPECT_NE(copy->state().windowID(), source->state().windowID());
    EXPECT_EQ(copy->state().seriesStore().series().size(), source->state().seriesStore().series().size());
    EXPECT_FALSE(copy->state().isSeriesSidebarPresented());
    EXPECT_EQ(copy->state().yZoomDomain(), source->state().yZoomDomain());
    WAIT_UNTIL(copy->state().hasVisibleSeries());
    EXPECT_EQ(copy->content().canvas()->inputs().chart.yDomain, source->state().yZoomDomain());
    EXPECT_EQ(frame()->tabWidget()->tabText(1), source->windowTitle());
    EXPECT_EQ(frame()->windowTitle(), copy->windowTitle());
}

TEST_F(HalvaneApplicationTest, ViewMenuBackAndForwardFollowTheFocusedPlotsHistory) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindow* window = m_viewer->focusedPlotWindow();
    PlotWindowState& state = window->state();
    chooseFromMenu(frame(), QStringLiteral("File"), MenuCommand::openSampleFITS);
    WAIT_UNTIL(state.hasVisibleSeries());
    EXPECT_FALSE(action(MenuCommand::back)->isEnabled());
    EXPECT_FALSE(action(MenuCommand::forward)->isEnabled());

    PlotCanvasWidget* canvas = window->content().canvas();
    WAIT_UNTIL(canvas->hoverOverlay() != nullptr && canvas->plotFrame().has_value());
    HoverOverlayWidget* overlay = canvas->hoverOverlay();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, canvas->plotFrame()->center().toPoint());
    WAIT_UNTIL(overlay->hasFocus());
    QTest::keyClick(overlay, Qt::Key_Plus);
    WAIT_UNTIL(state.zoomDomain().has_value());
    const OptionalInterval zoomed = state.zoomDomain();
    WAIT_UNTIL(action(MenuCommand::back)->isEnabled());

    chooseFromMenu(frame(), QStringLiteral("View"), MenuCommand::back);
    WAIT_UNTIL(!state.zoomDomain().has_value());
    EXPECT_FALSE(action(MenuCommand::back)->isEnabled());
    EXPECT_TRUE(action(MenuCommand::forward)->isEnabled());
    // Alt+Right is the item's shortcut, also with the focus away from the plot (in the series table).
    auto* table = window->content().seriesSidebar()->findChild<QAbstractItemView*>();
    ASSERT_NE(table, nullptr);
    table->setFocus();
    WAIT_UNTIL(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Right, Qt::AltModifier);
    WAIT_UNTIL(state.zoomDomain() == zoomed);
    EXPECT_FALSE(action(MenuCommand::forward)->isEnabled());
}

// Tabs opened from snapshots in every way (Duplicate and Open Selection from the plot menu, Create
// of the velocity plot) and closed again leave nothing behind: no snapshot waiting, no window known
// to the coordinator, no plot window alive. The sanitizer run checks that nothing leaks either.
TEST_F(HalvaneApplicationTest, TwoHundredTabsFromSnapshotsLeaveNothingBehindWhenClosed) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindow* source = m_viewer->focusedPlotWindow();
    chooseFromMenu(frame(), QStringLiteral("File"), MenuCommand::openSampleFITS);
    WAIT_UNTIL(source->state().hasVisibleSeries());
    PlotCanvasWidget* canvas = source->content().canvas();
    WAIT_UNTIL(canvas->isVisible() && canvas->plotFrame().has_value() && canvas->hoverOverlay() != nullptr);

    // A point of the plot at `fraction` of its width, half way down, in the frame's coordinates.
    const auto plotPoint = [&](double fraction) {
        const QRectF plot = *source->content().canvas()->plotFrame();
        const QWidget* overlay = source->content().canvas()->hoverOverlay();
        return overlay->mapTo(
            frame(), QPoint(qRound(plot.left() + fraction * plot.width()), qRound(plot.center().y())));
    };
    const auto chooseFromPlotMenu = [&](double fraction, const QString& item) {
        // The plot's layer must be what the pointer meets there: a canvas is rebuilt when its tab
        // comes back to the front.
        WAIT_UNTIL(frame()->childAt(plotPoint(fraction)) == source->content().canvas()->hoverOverlay());
        QTest::mouseClick(frame()->windowHandle(), Qt::RightButton, {}, plotPoint(fraction));
        QMenu* menu = nullptr;
        WAIT_UNTIL((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr &&
                   menu->isVisible());
        QAction* chosen = nullptr;
        for (QAction* each : menu->actions()) {
            if (each->text() == item) {
                chosen = each;
            }
        }
        ASSERT_NE(chosen, nullptr) << item.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        WAIT_UNTIL(QApplication::activePopupWidget() == nullptr);
    };
    const auto dragOverThePlot = [&] {
        QWidget* overlay = source->content().canvas()->hoverOverlay();
        const auto local = [&](double fraction) { return overlay->mapFrom(frame(), plotPoint(fraction)); };
        QTest::mouseMove(overlay, local(0.3));
        QTest::mousePress(overlay, Qt::LeftButton, {}, local(0.3));
        QTest::mouseMove(overlay, local(0.45));
        QTest::mouseMove(overlay, local(0.6));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, local(0.6));
    };
    QPushButton* create = nullptr;
    for (QPushButton* each : source->content().seriesSidebar()->findChildren<QPushButton*>()) {
        if (each->text() == QStringLiteral("Create")) {
            create = each;
        }
    }
    ASSERT_NE(create, nullptr);

    constexpr int tabCount = 200;
    for (int opened = 0; opened < tabCount; ++opened) {
        SCOPED_TRACE(testing::Message() << "tab " << opened);
        switch (opened % 3) {
        case 0:
            chooseFromPlotMenu(0.5, QStringLiteral("Duplicate in New Tab"));
            break;
        case 1:
            dragOverThePlot();
            chooseFromPlotMenu(0.45, QStringLiteral("Open Selection in New Tab"));
            break;
        default:
            WAIT_UNTIL(create->isVisible() && create->isEnabled());
            QTest::mouseClick(create, Qt::LeftButton);
            break;
        }
        WAIT_UNTIL(frame()->tabCount() == 2);
        PlotWindow* copy = frame()->currentPlotWindow();
        ASSERT_NE(copy, source);
        WAIT_UNTIL(copy->seeding().didApplySeedSnapshot());
        EXPECT_EQ(m_viewer->snapshotStore().waitingSnapshotCount(), 0);

        QTest::keyClick(frame(), Qt::Key_W, Qt::ControlModifier);
        WAIT_UNTIL(frame()->tabCount() == 1);
        WAIT_UNTIL(frame()->currentPlotWindow() == source);
        if (HasFatalFailure()) {
            return;
        }
    }
    WAIT_UNTIL(frame()->findChildren<PlotWindow*>().size() == 1);
    EXPECT_EQ(m_viewer->snapshotStore().waitingSnapshotCount(), 0);
    EXPECT_LE(m_viewer->coordinator().registeredWindowCount(), 1);
    EXPECT_EQ(m_viewer->coordinator().queuedWindowCount(), 0);
    // Files from outside go to the window still open, not to one of the closed tabs.
    EXPECT_EQ(m_viewer->coordinator().activeWindowID(), std::optional<QUuid>(source->state().windowID()));
}

TEST_F(HalvaneApplicationTest, TheToolbarButtonShowsAndHidesTheChartSettingsOfEveryTab) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    QWidget* button = frame()->inspectorButton();
    ASSERT_NE(button, nullptr);
    ContentView& first = m_viewer->focusedPlotWindow()->content();
    const bool wasPresented = first.isChartSettingsInspectorPresented();
    const auto expectedTitle = [](bool isPresented) {
        return isPresented ? QStringLiteral("Hide Chart Settings") : QStringLiteral("Show Chart Settings");
    };
    EXPECT_EQ(button->accessibleName(), expectedTitle(wasPresented));

    QTest::mouseClick(button, Qt::LeftButton);
    WAIT_UNTIL(first.isChartSettingsInspectorPresented() != wasPresented);
    EXPECT_EQ(button->accessibleName(), expectedTitle(!wasPresented));
    EXPECT_EQ(frame()->inspectorAction()->toolTip(), expectedTitle(!wasPresented));

    // The preference is shared: a new tab shows the same, and the button follows it there.
    QTest::keyClick(frame(), Qt::Key_T, Qt::ControlModifier);
    WAIT_UNTIL(frame()->tabCount() == 2);
    EXPECT_EQ(frame()->currentPlotWindow()->content().isChartSettingsInspectorPresented(), !wasPresented);
    QTest::mouseClick(button, Qt::LeftButton);
    WAIT_UNTIL(first.isChartSettingsInspectorPresented() == wasPresented);
    EXPECT_EQ(button->accessibleName(), expectedTitle(wasPresented));
}

TEST_F(HalvaneApplicationTest, FilesDroppedOnTheFrameLoadIntoTheCurrentTab) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindowState& state = m_viewer->focusedPlotWindow()->state();
    const QString text = writeFile(QStringLiteral("dropped.txt"), "6561 4\n6562 3\n6563 2\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(text)});
    // Dropped where the content does not reach: on the frame around the tabs.
    const QPoint where(2, frame()->height() - 2);
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(where), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame(), &drop);
    WAIT_UNTIL(state.seriesStore().series().size() == std::size_t{1});
    EXPECT_EQ(state.seriesStore().series().front().sourceFilePath, std::optional<QString>(text));
}

// One launch, one forwarded launch, one dialog: each is one open request, and every failure of it is
// in the one message of the window that receives it, however its files reach the window.
TEST_F(HalvaneApplicationTest, EveryFailureOfOneOpenRequestIsReportedInOneMessage) {
    WAIT_UNTIL(m_viewer->activePlotWindow() != nullptr);
    PlotWindow* window = m_viewer->activePlotWindow();
    const QString good = writeFile(QStringLiteral("good.txt"), "6561 4\n6563 2\n");
    struct Case {
        const char* name;
        std::function<void(const QStringList&)> open;
    };
    const Case cases[] = {
        {"a launch", [&](const QStringList& files) { m_viewer->openFiles(files); }},
        {"a forwarded launch", [&](const QStringList& files) { m_viewer->receiveForwardedFiles(files); }},
        {"a dialog", [&](const QStringList& files) { window->content().handleImport(files); }},
    };
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString missing1 = m_folder.filePath(QStringLiteral("nope%1.fits").arg(++round));
        const QString empty = writeFile(QStringLiteral("empty%1.fits").arg(round), QByteArray());
        const QString missing2 = m_folder.filePath(QStringLiteral("nope%1.fits").arg(++round));
        QString expected = QStringLiteral("Failed to load:");
        for (const QString& file : {missing1, empty, missing2}) {
            expected += u'\n' + QFileInfo(file).fileName() + QStringLiteral(": ") +
                        loadSpectrumFile(file).error().description();
        }
        test.open({missing1, empty, good, missing2});
        WAIT_UNTIL(m_viewer->coordinator().reads().isIdle());
        EXPECT_EQ(window->content().errorMessage(), expected);
    }
}

TEST_F(HalvaneApplicationTest, TheWindowGettingAForwardedFileComesForwardWithItsTabSelected) {
    WAIT_UNTIL(m_viewer->focusedPlotWindow() != nullptr);
    PlotWindow* vegaWindow = m_viewer->focusedPlotWindow();
    const auto vegaSpectrum = [] {
        return fitstest::spectrumFile(16, {1, 2, 3, 4}, {fitstest::valueCard("OBJNAME", "'Vega'")});
    };
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("first")));
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("later")));
    m_viewer->openFiles({writeFile(QStringLiteral("first/vega.fits"), vegaSpectrum())});
    WAIT_UNTIL(vegaWindow->state().seriesStore().series().size() == std::size_t{1});

    // Another tab is current in that frame, and another frame is in front.
    QTest::keyClick(frame(), Qt::Key_T, Qt::ControlModifier);
    WAIT_UNTIL(frame()->tabCount() == 2);
    WAIT_UNTIL(frame()->currentPlotWindow() != vegaWindow);
    PlotFrame* front = m_viewer->openFrame();
    activate(front);

    // A later launch names another spectrum of Vega: it belongs to the Vega window, which comes forward.
    m_viewer->receiveForwardedFiles({writeFile(QStringLiteral("later/vega.fits"), vegaSpectrum())});
    WAIT_UNTIL(vegaWindow->state().seriesStore().series().size() == std::size_t{2});
    WAIT_UNTIL(QApplication::activeWindow() == frame());
    EXPECT_EQ(frame()->tabWidget()->currentIndex(), frame()->tabWidget()->indexOf(vegaWindow));
    EXPECT_EQ(m_viewer->focusedPlotWindow(), vegaWindow);
    EXPECT_TRUE(front->isVisible()) << "the other frame stays open behind it";
}

// Calls `watch` for every event of the application.
class EventWatcher : public QObject {
public:
    explicit EventWatcher(std::function<void(QObject*, QEvent*)> watch)
        : m_watch(std::move(watch)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        m_watch(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_watch;
};

// Reading overlaps building the window: the first frame is shown while the file is still waiting for
// its reading (the event loop, which delivers readings, has not run yet).
TEST(HalvaneStart, TheFirstLaunchsFilesAreBeingReadWhenItsFirstFrameIsShown) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath(QStringLiteral("config")));
    const QString path = folder.filePath(QStringLiteral("star.fits"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fitstest::spectrumFile(16, {1, 2, 3, 4}, {}));
    file.close();
    HalvaneApplication viewer(
        folder.filePath(QStringLiteral("storage")),
        std::make_unique<QSettings>(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
    std::optional<QStringList> readingWhenShown;
    EventWatcher watcher([&](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::Show && qobject_cast<PlotFrame*>(watched) && !readingWhenShown) {
            readingWhenShown = viewer.coordinator().reads().pendingFileNames();
        }
    });
    qApp->installEventFilter(&watcher);
    viewer.start({path});
    qApp->removeEventFilter(&watcher);

    EXPECT_EQ(readingWhenShown, std::optional<QStringList>(QStringList{QStringLiteral("star.fits")}));
    WAIT_UNTIL(viewer.activePlotWindow() != nullptr &&
               viewer.activePlotWindow()->state().seriesStore().series().size() == std::size_t{1});
}

// A viewer process of its own: its socket, settings and data in `folder`, no display, and the
// paint probe set to `paintProbe`.
QProcessEnvironment isolatedViewerEnvironment(const QTemporaryDir& folder, const QString& paintProbe) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HALVANE_PAINT_PROBE"), paintProbe);
    return environment;
}

// Two real processes: the second hands its file to the first and leaves at once with status 0.
TEST(HalvaneProcesses, ASecondLaunchForwardsItsFileToTheFirst) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = isolatedViewerEnvironment(runtime, QStringLiteral("report"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(HALVANE_BINARY), {});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray output;
    WAIT_UNTIL_FOR((output += first.readAllStandardOutput()).contains("painted 0"), 20000);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(HALVANE_BINARY), {QStringLiteral(HALVANE_SAMPLE_SPECTRUM)});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    WAIT_UNTIL_FOR((output += first.readAllStandardOutput()).contains("painted 1"), 20000);

    first.terminate();
    first.waitForFinished(5000);
}

// The running viewer's socket: a client that connects and never writes and one that sends garbage
// do not stop it from serving the next launch, whose argument "--export" arrives as a file of that
// name, never as an option; after the viewer is killed, its stale socket does not stop a new one.
TEST(HalvaneProcesses, TheSocketServesLaunchesPastSilentAndMalformedClientsAndSurvivesAKill) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile spectrum(runtime.filePath(QStringLiteral("--export")));
    ASSERT_TRUE(spectrum.open(QIODevice::WriteOnly));
    spectrum.write("6561 4\n6562 3\n6563 2\n");
    spectrum.close();
    QProcessEnvironment environment = isolatedViewerEnvironment(runtime, QStringLiteral("report"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(HALVANE_BINARY), {});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray output;
    WAIT_UNTIL_FOR((output += first.readAllStandardOutput()).contains("painted 0"), 20000);
    QString socketPath;
    QDirIterator sockets(runtime.path(), {QStringLiteral("instance.socket")}, QDir::System | QDir::AllEntries,
                         QDirIterator::Subdirectories);
    if (sockets.hasNext()) {
        socketPath = sockets.next();
    }
    ASSERT_FALSE(socketPath.isEmpty());

    QLocalSocket silent;
    silent.connectToServer(socketPath);
    ASSERT_TRUE(silent.waitForConnected(5000));
    QLocalSocket garbage;
    garbage.connectToServer(socketPath);
    ASSERT_TRUE(garbage.waitForConnected(5000));
    garbage.write(QByteArray(100000, '\xff'));
    garbage.flush();
    WAIT_UNTIL_EQ_FOR(garbage.state(), QLocalSocket::UnconnectedState, 10000);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(runtime.path());
    second.start(QStringLiteral(HALVANE_BINARY), {QStringLiteral("--"), QStringLiteral("--export")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(runtime.filePath(QStringLiteral("--export.png"))));
    WAIT_UNTIL_FOR((output += first.readAllStandardOutput()).contains("painted 1"), 20000);

    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_TRUE(QFileInfo::exists(socketPath)) << "a killed viewer leaves its socket behind";

    environment.insert(QStringLiteral("HALVANE_PAINT_PROBE"), QStringLiteral("exit-loaded"));
    QProcess third;
    third.setProcessEnvironment(environment);
    third.setWorkingDirectory(runtime.path());
    third.start(QStringLiteral(HALVANE_BINARY), {QStringLiteral("--"), QStringLiteral("--export")});
    ASSERT_TRUE(third.waitForFinished(30000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(third.readAllStandardOutput().contains("painted 1"));
}

// Launching the viewer on one FITS file opens that file once: the reading that routed it to its
// window is the one the window loads.
TEST(HalvaneProcesses, LaunchingOnOneFitsFileOpensItOnce) {
#ifndef HALVANE_STRACE
    GTEST_SKIP()
        << "strace was not found when the tests were configured (scripts/ensure-deps test installs it)";
#else
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString spectrum = folder.filePath(QStringLiteral("vega.fits"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALVANE_SAMPLE_SPECTRUM), spectrum));
    const QString trace = folder.filePath(QStringLiteral("opened.trace"));

    QProcessEnvironment environment = isolatedViewerEnvironment(folder, QStringLiteral("exit-loaded"));
    // LeakSanitizer cannot work in a traced process (in the sanitizer build); leaks are the other
    // tests' to find.
    QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizerOptions.isEmpty()) {
        sanitizerOptions += u':';
    }
    environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizerOptions + QStringLiteral("detect_leaks=0"));
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.start(QStringLiteral(HALVANE_STRACE),
                 {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                  QStringLiteral("trace=open,openat,openat2,creat"), QStringLiteral("-o"), trace,
                  QStringLiteral(HALVANE_BINARY), spectrum});
    ASSERT_TRUE(viewer.waitForFinished(60000));
    ASSERT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    ASSERT_TRUE(viewer.readAllStandardOutput().contains("painted 1")) << "the file was not shown";

    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList opens;
    const QByteArray quotedPath = '"' + spectrum.toUtf8() + '"';
    while (!traced.atEnd()) {
        const QByteArray line = traced.readLine();
        if (line.contains(quotedPath)) {
            opens.append(QString::fromUtf8(line.trimmed()));
        }
    }
    EXPECT_EQ(opens.size(), 1) << opens.join(u'\n').toStdString();
#endif
}

// A file named like one of Qt's own options opens as a file, also in the viewer.
TEST(HalvaneProcesses, AFileNamedLikeAQtOptionOpensAsAFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile spectrum(folder.filePath(QStringLiteral("-platform")));
    ASSERT_TRUE(spectrum.open(QIODevice::WriteOnly));
    spectrum.write("6561 4\n6562 3\n6563 2\n");
    spectrum.close();
    QProcessEnvironment environment = isolatedViewerEnvironment(folder, QStringLiteral("exit-loaded"));

    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.setWorkingDirectory(folder.path());
    viewer.start(QStringLiteral(HALVANE_BINARY), {QStringLiteral("--"), QStringLiteral("-platform")});
    ASSERT_TRUE(viewer.waitForFinished(30000));
    EXPECT_EQ(viewer.exitCode(), 0);
    EXPECT_TRUE(viewer.readAllStandardOutput().contains("painted 1"));
}

} // namespace
