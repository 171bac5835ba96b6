#pragma once

#include "session/SessionDocument.h"
#include "ui/PlotFrame.h"

#include <QDir>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace halvane {

class HalvaneApplication;
struct SessionSeriesReadings;

/// Sessions of the whole application: File > Save Session (to the session's file, asking for one
/// the first time), Save Session As (always asking), Open Session, and session files opened from
/// outside (command line, later launches, the desktop, drops). A session file that cannot be read
/// or is refused shows its message and opens nothing. Otherwise its series' files are read on
/// workers (the windows show the progress, Cancel stops the whole session), then its frames open
/// beside those already open, and one message lists the files that could not be opened and those
/// that changed since the session was saved. The file saved or opened last is the one Save Session
/// writes to.
class SessionController : public QObject {
    Q_OBJECT
public:
    /// Saves and opens the frames of `application`, which must outlive this controller.
    explicit SessionController(HalvaneApplication& application, QObject* parent = nullptr);

    /// Save Session: writes every frame to the session's file; without one yet, as Save Session As.
    void save();
    /// Save Session As: asks for a file ("Halvane sessions (*.halvane)", the extension added when
    /// missing) and writes every frame to it atomically; a failure is shown in a message.
    void saveAs();
    /// Open Session: asks for a session file and opens it.
    void chooseAndOpen();
    /// Writes every frame to `filePath` (absolute) atomically; a failure is shown in a message and
    /// leaves an earlier file there intact. Does not change the file Save Session writes to.
    bool saveTo(const QString& filePath);

    /// Opens each session file (absolute paths), in order.
    void openFiles(const QStringList& filePaths);
    /// Reads and opens the session file at `filePath` (absolute). Nothing opens when it is refused.
    void openFile(const QString& filePath);
    /// Opens `document`, its relative paths resolved against `sessionFolder`, once its files are read.
    /// Also for sessions that were never a file of the user's (they do not become the saved file).
    void openDocument(const SessionDocument& document, const QDir& sessionFolder);

    /// The file Save Session writes to; empty until a session is saved or opened.
    const QString& currentFilePath() const { return m_currentFilePath; }

    /// `frame` is the empty frame a launch naming only sessions opened: it closes when the first of
    /// them opens, unless something was loaded into it meanwhile or a session was refused.
    void replaceWhenOpened(PlotFrame* frame) { m_standInFrame = frame; }

Q_SIGNALS:
    /// A session's frames opened, in its order (after its message, if any, was shown).
    void sessionOpened(const QList<halvane::PlotFrame*>& frames);
    /// A session file was refused, or the reading of its files was cancelled: nothing opened.
    void sessionNotOpened();

private:
    void openReadDocument(const SessionDocument& document, const QDir& sessionFolder,
                          const QString& sessionFilePath);
    QList<PlotFrame*> openFrames(const SessionDocument& document, const SessionSeriesReadings& readings);
    /// Closes the launch's stand-in frame once a session opened frames in its place (when it is
    /// still empty); either way the next session leaves it alone.
    void closeStandInFrame(bool sessionOpenedFrames);
    std::optional<QString> askForFileToSave();
    QWidget* dialogParent() const;
    void showMessage(QWidget* parent, const QString& title, const QString& text);

    HalvaneApplication& m_application;
    QString m_currentFilePath;
    QPointer<PlotFrame> m_standInFrame;
};

} // namespace halvane
