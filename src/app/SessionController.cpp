#include "SessionController.h"

#include "HalvaneApplication.h"
#include "SessionCapture.h"
#include "SessionSeriesReading.h"
#include "annotations/ChartSettingsStore.h"
#include "session/SessionJson.h"
#include "session/SessionTabConversion.h"
#include "support/AtomicFileWriting.h"
#include "support/FileReading.h"
#include "ui/PlotFrame.h"
#include "ui/PlotWindow.h"
#include "windows/PlotWindowState.h"
#include "windows/SessionFileNames.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

namespace halvane {

namespace {

const QString openTitle = QStringLiteral("Open Session");
const QString saveTitle = QStringLiteral("Save Session");

// A geometry saved on another set of screens may lie wholly outside these: such a frame keeps the
// place the desktop gives it.
bool isOnAScreen(const QRect& geometry) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Any overlap with a screen's available area counts, however small.
    return std::any_of(screens.begin(), screens.end(), [&geometry](const QScreen* screen) {
        return screen->availableGeometry().intersects(geometry);
    });
}

// An empty or off-screen saved geometry leaves the frame where the desktop put it; maximising
// still applies either way.
void placeFrame(PlotFrame* frame, const SessionFrame& saved) {
    if (!saved.geometry.isEmpty() && isOnAScreen(saved.geometry)) {
        frame->setGeometry(saved.geometry);
    }
    if (saved.isMaximized) {
        frame->showMaximized();
    }
}

} // namespace

SessionController::SessionController(HalvaneApplication& application, QObject* parent)
    : QObject(parent)
    , m_application(application) {}

void SessionController::save() {
    if (m_currentFilePath.isEmpty()) {
        saveAs();
        return;
    }
    saveTo(m_currentFilePath);
}

void SessionController::saveAs() {
    const std::optional<QString> chosen = askForFileToSave();
    // The path becomes the Save Session target only after a successful write. A cancelled dialog
    // or failed write keeps the old target.
    if (chosen && saveTo(*chosen)) {
        m_currentFilePath = *chosen;
    }
}

std::optional<QString> SessionController::askForFileToSave() {
    // The QPointer reveals, after exec's nested event loop, whether the dialog was deleted
    // meanwhile, for example along with its parent frame.
    QPointer<QFileDialog> dialog = new QFileDialog(dialogParent(), saveTitle);
    dialog->setObjectName(QStringLiteral("sessionSaveDialog"));
    dialog->setAccessibleName(saveTitle);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({sessionFileDialogFilter()});
    dialog->setDefaultSuffix(QLatin1String(sessionFileExtension));
    if (!m_currentFilePath.isEmpty()) {
        dialog->selectFile(m_currentFilePath);
    }
    dialog->setWindowModality(Qt::WindowModal);
    const int result = dialog->exec();
    if (!dialog) {
        return std::nullopt;
    }
    // deleteLater rather than delete, because the dialog's selection is still read below.
    dialog->deleteLater();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The chosen name is made absolute and given the session extension when it lacks it.
    return withSessionExtension(QFileInfo(dialog->selectedFiles().front()).absoluteFilePath());
}

bool SessionController::saveTo(const QString& filePath) {
    const QFileInfo file(filePath);
    // Series paths are made relative to the target file's folder, the same folder openFile later
    // resolves them against.
    const SessionDocument document = captureSession(m_application.frames(), file.absoluteDir());
    const Result<Done, FileWriteError> written =
        writeFileAtomically(file.absoluteFilePath(), writeSessionJson(document), MissingFolders::fail);
    if (!written) {
        const QString reason = written.error().reason.isEmpty() ? QStringLiteral("The folder does not exist.")
                                                                : written.error().reason;
        showMessage(dialogParent(), saveTitle,
                    QStringLiteral("The session could not be saved to %1: %2").arg(filePath, reason));
        return false;
    }
    return true;
}

void SessionController::chooseAndOpen() {
    // Uses the same QPointer and deleteLater handling as askForFileToSave.
    QPointer<QFileDialog> dialog = new QFileDialog(dialogParent(), openTitle);
    dialog->setObjectName(QStringLiteral("sessionOpenDialog"));
    dialog->setAccessibleName(openTitle);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ReadOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({sessionFileDialogFilter(), QStringLiteral("All files (*)")});
    // The dialog starts in the folder of the last saved or opened session.
    if (!m_currentFilePath.isEmpty()) {
        dialog->setDirectory(QFileInfo(m_currentFilePath).absolutePath());
    }
    dialog->setWindowModality(Qt::WindowModal);
    const int result = dialog->exec();
    if (!dialog) {
        return;
    }
    dialog->deleteLater();
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        openFile(QFileInfo(dialog->selectedFiles().front()).absoluteFilePath());
    }
}

void SessionController::openFiles(const QStringList& filePaths) {
    for (const QString& filePath : filePaths) {
        openFile(filePath);
    }
}

void SessionController::openFile(const QString& filePath) {
    const Result<QByteArray, FileReadError> bytes = readWholeFile(filePath);
    if (!bytes) {
        m_standInFrame = nullptr;
        showMessage(
            dialogParent(), openTitle,
            QStringLiteral("The session %1 could not be read: %2").arg(filePath, bytes.error().reason));
        Q_EMIT sessionNotOpened();
        return;
    }
    const Result<SessionDocument, QString> document = readSessionJson(*bytes);
    if (!document) {
        m_standInFrame = nullptr;
        // The file's own words first, then which file they are about.
        showMessage(dialogParent(), openTitle, document.error() + QStringLiteral("\n\n") + filePath);
        Q_EMIT sessionNotOpened();
        return;
    }
    // The session file's folder resolves relative series paths. The path itself becomes the Save
    // Session target only once the series are read.
    openReadDocument(*document, QFileInfo(filePath).absoluteDir(), filePath);
}

void SessionController::openDocument(const SessionDocument& document, const QDir& sessionFolder) {
    // An empty file path leaves m_currentFilePath unchanged when this document opens.
    openReadDocument(document, sessionFolder, QString());
}

void SessionController::openReadDocument(const SessionDocument& document, const QDir& sessionFolder,
                                         const QString& sessionFilePath) {
    // The delivery runs later from the event loop. So the controller is tracked by a QPointer and
    // the callback returns quietly if it is gone, and the document and path are captured by value.
    const QPointer<SessionController> self(this);
    readSessionSeries(m_application.coordinator().reads(), document, sessionFolder,
                      [self, document, sessionFilePath](SessionSeriesReadings readings) {
                          if (!self) {
                              return;
                          }
                          if (readings.isCancelled) {
                              self->m_standInFrame = nullptr;
                              Q_EMIT self->sessionNotOpened();
                              return;
                          }
                          const QList<PlotFrame*> frames = self->openFrames(document, readings);
                          if (!sessionFilePath.isEmpty()) {
                              self->m_currentFilePath = sessionFilePath;
                          }
                          self->closeStandInFrame(!frames.isEmpty());
                          if (const std::optional<QString> message =
                                  sessionOpenReportMessage(readings.report)) {
                              // The report is parented to the first new frame, or to the usual
                              // dialog parent when nothing opened.
                              self->showMessage(frames.isEmpty() ? self->dialogParent() : frames.front(),
                                                openTitle, *message);
                          }
                          Q_EMIT self->sessionOpened(frames);
                      });
}

QList<PlotFrame*> SessionController::openFrames(const SessionDocument& document,
                                                const SessionSeriesReadings& readings) {
    // New windows show the catalogue and the shared custom lines; the session says which are on.
    const std::vector<SpectralLineEntry> windowLines =
        ChartSettingsStore(m_application.annotationStorageDirectory()).makeSnapshot().spectralLines;
    QList<PlotFrame*> opened;
    for (std::size_t frameIndex = 0; frameIndex < document.frames.size(); ++frameIndex) {
        const SessionFrame& saved = document.frames[frameIndex];
        PlotFrame* frame = nullptr;
        for (std::size_t tabIndex = 0; tabIndex < saved.tabs.size(); ++tabIndex) {
            const SessionTab& tab = saved.tabs[tabIndex];
            // readings.entries is indexed [frame][tab] like the document, so each tab receives the
            // series read for it.
            const PlotWindowSeed seed = m_application.snapshotStore().openInNewTab(
                snapshotOfSessionTab(tab, readings.entries[frameIndex][tabIndex], windowLines), {});
            // The first tab of a saved frame opens a new frame, and later tabs join it. A saved
            // frame with no tabs opens nothing and is skipped below.
            if (frame == nullptr) {
                frame = m_application.openFrame(seed);
            } else {
                frame->openTab(seed);
            }
        }
        if (frame == nullptr) {
            continue;
        }
        // The saved index is clamped to the tabs that opened: with 3 tabs, a saved 5 becomes 2.
        frame->tabWidget()->setCurrentIndex(std::clamp(saved.currentTabIndex, 0, frame->tabCount() - 1));
        placeFrame(frame, saved);
        opened.append(frame);
    }
    return opened;
}

void SessionController::closeStandInFrame(bool sessionOpenedFrames) {
    PlotFrame* frame = m_standInFrame.data();
    m_standInFrame = nullptr;
    // Only a frame with exactly one tab whose window still shows no series is closed; anything
    // loaded into it meanwhile keeps it open.
    if (!sessionOpenedFrames || frame == nullptr || frame->tabCount() != 1) {
        return;
    }
    const PlotWindow* window = frame->currentPlotWindow();
    if (window != nullptr && window->state().seriesStore().series().empty()) {
        frame->close();
    }
}

QWidget* SessionController::dialogParent() const {
    // The active window is preferred when it is a frame. Otherwise the last frame is used, or no
    // parent when none is open.
    if (auto* frame = qobject_cast<PlotFrame*>(QApplication::activeWindow())) {
        return frame;
    }
    const QList<PlotFrame*> frames = m_application.frames();
    return frames.isEmpty() ? nullptr : frames.back();
}

void SessionController::showMessage(QWidget* parent, const QString& title, const QString& text) {
    auto* box = new QMessageBox(parent);
    // The box is shown with open, not exec, so this returns at once and the box deletes itself
    // when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("sessionMessage"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setAccessibleName(title);
    // Paths and the file's own words are shown exactly as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

} // namespace halvane
