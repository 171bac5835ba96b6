/*
 * Turns the menu rules into one shared set of QActions and keeps them in step with the focused
 * plot window. The constructor makes an action per command in menuBarLayout(), and populateMenuBar
 * only places those same actions, so every menu bar shares them. setFocus records the focused
 * state, its dialog parent and the tab and frame counts, and subscribes to the state's changed
 * signal. Each change runs refresh, which builds a MenuContext and sets every action's title,
 * enabling and check mark from the rules. A triggered action goes to trigger, which checks
 * enabling again, then emits an application-level signal or acts on the focused state.
 */
#include "HalvaneCommands.h"

#include "ListImportDialog.h"
#include "windows/PlotWindowState.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace halvane {

namespace {

const std::vector<MenuCommand>& allMenuCommands() {
    // Collected once, on first call; nullopt entries in a layout are separators and are skipped.
    static const std::vector<MenuCommand> commands = [] {
        std::vector<MenuCommand> all;
        for (const MenuLayout& menu : menuBarLayout()) {
            for (const std::optional<MenuCommand>& command : menu.commands) {
                if (command) {
                    all.push_back(*command);
                }
            }
        }
        return all;
    }();
    return commands;
}

// Removes every '&', the mnemonic marker in Qt menu titles, so "&File" becomes "File".
QString withoutMnemonic(QString title) {
    return title.remove(u'&');
}

} // namespace

HalvaneCommands::HalvaneCommands(QObject* parent)
    : QObject(parent) {
    for (MenuCommand command : allMenuCommands()) {
        // Actions are children of this object, so they live as long as the commands, not as long
        // as any menu bar.
        auto* action = new QAction(this);
        const QKeyCombination shortcut = menuCommandShortcut(command);
        // A default QKeyCombination means the command has no shortcut.
        if (shortcut != QKeyCombination()) {
            action->setShortcut(QKeySequence(shortcut));
        }
        // Checkable only when the rules give a check state even in an empty context; refresh sets
        // the mark itself later.
        action->setCheckable(menuCommandCheckState(command, MenuContext{}).has_value());
        if (command == MenuCommand::quit) {
            // QuitRole lets Qt place quit where the platform expects it; NoRole stops Qt from
            // moving other items by matching their titles.
            action->setMenuRole(QAction::QuitRole);
        } else {
            action->setMenuRole(QAction::NoRole);
        }
        // The command is captured by value, so each action triggers its own command.
        connect(action, &QAction::triggered, this, [this, command] { trigger(command); });
        m_actions.emplace(command, action);
    }
    // Gives each action the title and enabling of the current context before any window is
    // focused.
    refresh();
}

HalvaneCommands::~HalvaneCommands() = default;

QAction* HalvaneCommands::action(MenuCommand command) const {
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

void HalvaneCommands::populateMenuBar(QMenuBar* menuBar) const {
    menuBar->setAccessibleName(QStringLiteral("Menu Bar"));
    for (const MenuLayout& layout : menuBarLayout()) {
        QMenu* menu = menuBar->addMenu(layout.title);
        menu->setAccessibleName(withoutMnemonic(layout.title));
        menu->menuAction()->setObjectName(withoutMnemonic(layout.title) + QStringLiteral("Menu"));
        for (const std::optional<MenuCommand>& command : layout.commands) {
            if (command) {
                menu->addAction(action(*command));
            } else {
                menu->addSeparator();
            }
        }
    }
}

void HalvaneCommands::setFocus(PlotWindowState* focusedState, QWidget* dialogParent, int tabCountOfItsFrame,
                               int frameCount) {
    // Only a different state is reconnected; calling again with the same state just updates the
    // counts and dialog parent.
    if (focusedState != m_focusedState.data()) {
        // Without this, a previously focused window's changes would go on refreshing the actions.
        disconnect(m_stateConnection);
        m_focusedState = focusedState;
        if (focusedState != nullptr) {
            m_stateConnection =
                connect(focusedState, &PlotWindowState::changed, this, &HalvaneCommands::refresh);
        }
    }
    m_dialogParent = dialogParent;
    m_tabCountOfItsFrame = tabCountOfItsFrame;
    m_frameCount = frameCount;
    // Refreshes even when the state is the same, since the tab and frame counts may have changed.
    refresh();
}

MenuContext HalvaneCommands::context() const {
    MenuContext context;
    context.frameCount = m_frameCount;
    // With no focused state, focusedWindow stays empty and the rules see no window at all.
    if (const PlotWindowState* state = m_focusedState.data()) {
        FocusedWindowFacts facts;
        facts.isSeriesSidebarPresented = state->isSeriesSidebarPresented();
        facts.isMeasurementPanelPresented = state->isMeasurementPanelPresented();
        facts.isVelocityPlot = state->xAxisMode().isVelocity();
        facts.hasLoadedSeries = state->hasLoadedSeries();
        facts.hasVisibleSeries = state->hasVisibleSeries();
        facts.canGoBack = state->viewHistory().canGoBack();
        facts.canGoForward = state->viewHistory().canGoForward();
        // The tab count comes from setFocus, not from the state.
        facts.tabCountOfItsFrame = m_tabCountOfItsFrame;
        context.focusedWindow = facts;
    }
    return context;
}

void HalvaneCommands::refresh() {
    const MenuContext current = context();
    // Every action is updated from the same context, so all menu bars show the same titles and
    // enabling.
    for (const auto& [command, action] : m_actions) {
        const QString title = menuCommandTitle(command, current);
        action->setText(title);
        action->setToolTip(title);
        // The object name follows the title, so it changes whenever the title does.
        action->setObjectName(title);
        action->setEnabled(isMenuCommandEnabled(command, current));
        // A command without a check state keeps whatever check it had.
        if (const std::optional<bool> checked = menuCommandCheckState(command, current)) {
            action->setChecked(*checked);
        }
    }
}

void HalvaneCommands::trigger(MenuCommand command) {
    // A shortcut can still arrive for an item that became disabled a moment ago.
    if (!isMenuCommandEnabled(command, context())) {
        return;
    }
    // Read once; the signal cases never touch it, and the other cases call into it.
    PlotWindowState* state = m_focusedState.data();
    // Signal cases only announce the request; the application carries it out.
    switch (command) {
    case MenuCommand::newWindow:
        Q_EMIT newWindowRequested();
        return;
    case MenuCommand::newTab:
        Q_EMIT newTabRequested();
        return;
    case MenuCommand::closeTab:
        Q_EMIT closeTabRequested();
        return;
    case MenuCommand::settings:
        Q_EMIT settingsRequested();
        return;
    case MenuCommand::quit:
        Q_EMIT quitRequested();
        return;
    case MenuCommand::moveTabToNewWindow:
        Q_EMIT moveTabToNewWindowRequested();
        return;
    case MenuCommand::mergeAllWindows:
        Q_EMIT mergeAllWindowsRequested();
        return;
    case MenuCommand::about:
        Q_EMIT aboutRequested();
        return;
    case MenuCommand::support:
        Q_EMIT supportRequested();
        return;
    case MenuCommand::openSession:
        Q_EMIT openSessionRequested();
        return;
    case MenuCommand::saveSession:
        Q_EMIT saveSessionRequested();
        return;
    case MenuCommand::saveSessionAs:
        Q_EMIT saveSessionAsRequested();
        return;
    case MenuCommand::openFile:
        // Only raises the state's flag; the window itself then presents the importer.
        state->setIsFileImporterPresented(true);
        return;
    case MenuCommand::openSampleFITS:
        // These actions are optional callables; when one is empty the command does nothing.
        if (state->openSampleFITSAction()) {
            state->openSampleFITSAction()();
        }
        return;
    case MenuCommand::importCustomList:
        // m_dialogParent is a QPointer, so this passes null when the widget it named has been
        // destroyed.
        ListImportDialog::run(m_dialogParent.data(), state->chartSettingsStore());
        return;
    case MenuCommand::exportPlot:
        if (state->exportPNGAction()) {
            state->exportPNGAction()();
        } else {
            // When there is no export callable, the failure is reported through the state's error
            // message instead.
            state->setExportErrorMessage(QStringLiteral("No plot is available to export."));
        }
        return;
    case MenuCommand::toggleSidebar:
    // Both commands toggle the same series sidebar.
    case MenuCommand::seriesSetup:
        state->setIsSeriesSidebarPresented(!state->isSeriesSidebarPresented());
        return;
    case MenuCommand::clearAll:
        // Going through recordUndoStep makes Clear All a named step in the window's undo history.
        state->recordUndoStep(QStringLiteral("Clear All"), [state] { state->clearAll(); });
        return;
    case MenuCommand::toggleMeasurements:
        state->setIsMeasurementPanelPresented(!state->isMeasurementPanelPresented());
        return;
    case MenuCommand::measureLine:
        if (state->measureSelectionAction()) {
            state->measureSelectionAction()();
        }
        return;
    case MenuCommand::back:
        // Back and forward move through the view history; their enabling comes from canGoBack and
        // canGoForward in the context.
        state->goBack();
        return;
    case MenuCommand::forward:
        state->goForward();
        return;
    }
}

} // namespace halvane
