#pragma once

#include "windows/MenuCommandRules.h"
#include "windows/PlotWindowState.h"

#include <QObject>
#include <QPointer>
#include <map>

class QAction;
class QMenuBar;
class QWidget;

namespace halvane {

/// The viewer's menu commands: one QAction per command, shared by the menu bars of every frame, so
/// titles and enabling are the same wherever they show. Commands that act on a plot window act on
/// the focused one (the current tab of the active frame); the others are announced through signals
/// for the application to carry out.
class HalvaneCommands : public QObject {
    Q_OBJECT
public:
    explicit HalvaneCommands(QObject* parent = nullptr);
    ~HalvaneCommands() override;

    /// The action of `command`; its text, shortcut and accessible name are the command's.
    QAction* action(MenuCommand command) const;

    /// Fills `menuBar` with the menus of menuBarLayout(), made of the shared actions.
    void populateMenuBar(QMenuBar* menuBar) const;

    /// The focused plot window's state (null for none), the widget its dialogs open over, the
    /// number of tabs of its frame and of open frames. Titles and enabling are evaluated again now
    /// and whenever the focused state changes.
    void setFocus(PlotWindowState* focusedState, QWidget* dialogParent, int tabCountOfItsFrame,
                  int frameCount);

    /// The focused window's state; null when none is focused.
    PlotWindowState* focusedState() const { return m_focusedState.data(); }

    /// What the titles and enabling were last evaluated against.
    MenuContext context() const;

Q_SIGNALS:
    void newWindowRequested();
    void newTabRequested();
    void closeTabRequested();
    void settingsRequested();
    void quitRequested();
    void moveTabToNewWindowRequested();
    void mergeAllWindowsRequested();
    void aboutRequested();
    void supportRequested();
    /// The whole application's sessions: these act on every frame, not only the focused window.
    void openSessionRequested();
    void saveSessionRequested();
    void saveSessionAsRequested();

private:
    void refresh();
    void trigger(MenuCommand command);

    std::map<MenuCommand, QAction*> m_actions;
    QPointer<PlotWindowState> m_focusedState;
    QPointer<QWidget> m_dialogParent;
    QMetaObject::Connection m_stateConnection;
    int m_tabCountOfItsFrame = 0;
    int m_frameCount = 0;
};

} // namespace halvane
