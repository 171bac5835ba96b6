/*
 * Answers what the menu bar needs to know about each command, as plain data with no widgets: which
 * menus exist and their order, each item's title, shortcut and check mark, and whether it is
 * enabled. A caller walks menuBarLayout() and asks the other functions about each command, passing
 * a MenuContext that describes the focused window and the frame count. Only the sidebar title and
 * the Measurements check mark depend on the focused window's presentation state, so those two must
 * be asked again whenever that state changes.
 */
#include "MenuCommandRules.h"

namespace halvane {

// Built once on the first call as a function-local static and returned by reference, so the
// reference stays valid for the rest of the program. The std::nullopt entries become separators,
// and the ampersand in each title marks its mnemonic letter.
const std::vector<MenuLayout>& menuBarLayout() {
    using C = MenuCommand;
    static const std::vector<MenuLayout> layout{
        {QStringLiteral("&File"),
         {C::newWindow, C::newTab, C::openFile, C::openSampleFITS, C::importCustomList, std::nullopt,
          C::openSession, C::saveSession, C::saveSessionAs, std::nullopt, C::exportPlot, std::nullopt,
          C::closeTab, std::nullopt, C::settings, std::nullopt, C::quit}},
        {QStringLiteral("&View"),
         {C::toggleSidebar, C::toggleMeasurements, std::nullopt, C::back, C::forward}},
        {QStringLiteral("&Series"), {C::seriesSetup, C::clearAll, std::nullopt, C::measureLine}},
        {QStringLiteral("&Window"), {C::moveTabToNewWindow, C::mergeAllWindows}},
        {QStringLiteral("&Help"), {C::support, C::about}},
    };
    return layout;
}

QString menuCommandTitle(MenuCommand command, const MenuContext& context) {
    // Every enumerator has its own case and there is no default, so a new MenuCommand with no
    // title here leaves the switch incomplete. The empty string after the switch is returned only
    // for a value outside the enumeration.
    switch (command) {
    case MenuCommand::newWindow:
        return QStringLiteral("New Window");
    case MenuCommand::newTab:
        return QStringLiteral("New Tab");
    case MenuCommand::openFile:
        return QStringLiteral("Open File...");
    case MenuCommand::openSampleFITS:
        return QStringLiteral("Open Sample FITS");
    case MenuCommand::importCustomList:
        return QStringLiteral("Import Custom List CSV...");
    case MenuCommand::exportPlot:
        return QStringLiteral("Export Plot as PNG...");
    case MenuCommand::closeTab:
        return QStringLiteral("Close Tab");
    case MenuCommand::settings:
        return QStringLiteral("Settings...");
    case MenuCommand::quit:
        return QStringLiteral("Quit");
    case MenuCommand::toggleSidebar:
        // With no focused window the title reads Show Sidebar. FocusedWindowFacts defaults
        // isSeriesSidebarPresented to true, so a default-built facts value gives Hide Sidebar.
        return context.focusedWindow && context.focusedWindow->isSeriesSidebarPresented
                   ? QStringLiteral("Hide Sidebar")
                   : QStringLiteral("Show Sidebar");
    case MenuCommand::toggleMeasurements:
        // The title never changes; whether the panel is on is shown by the check mark from
        // menuCommandCheckState.
        return QStringLiteral("Show Measurements");
    case MenuCommand::measureLine:
        return QStringLiteral("Measure Line");
    case MenuCommand::back:
        return QStringLiteral("Back");
    case MenuCommand::forward:
        return QStringLiteral("Forward");
    case MenuCommand::seriesSetup:
        return QStringLiteral("Setup");
    case MenuCommand::clearAll:
        return QStringLiteral("Clear All");
    case MenuCommand::moveTabToNewWindow:
        return QStringLiteral("Move Tab to New Window");
    case MenuCommand::mergeAllWindows:
        return QStringLiteral("Merge All Windows");
    case MenuCommand::support:
        return QStringLiteral("Halvane Support");
    case MenuCommand::about:
        return QStringLiteral("About Halvane");
    case MenuCommand::openSession:
        return QStringLiteral("Open Session...");
    case MenuCommand::saveSession:
        return QStringLiteral("Save Session...");
    case MenuCommand::saveSessionAs:
        return QStringLiteral("Save Session As...");
    }
    return {};
}

QKeyCombination menuCommandShortcut(MenuCommand command) {
    // Qt::CTRL is Qt's primary modifier, so on macOS these shortcuts appear as Command
    // combinations.
    switch (command) {
    case MenuCommand::newWindow:
        return Qt::CTRL | Qt::Key_N;
    case MenuCommand::newTab:
        return Qt::CTRL | Qt::Key_T;
    case MenuCommand::openFile:
        return Qt::CTRL | Qt::Key_O;
    case MenuCommand::exportPlot:
        return Qt::CTRL | Qt::SHIFT | Qt::Key_E;
    case MenuCommand::closeTab:
        return Qt::CTRL | Qt::Key_W;
    case MenuCommand::settings:
        return Qt::CTRL | Qt::Key_Comma;
    case MenuCommand::quit:
        return Qt::CTRL | Qt::Key_Q;
    case MenuCommand::toggleSidebar:
        // Save Session already uses Ctrl+S, so the sidebar toggle adds META to S to keep the two
        // combinations distinct.
        return Qt::CTRL | Qt::META | Qt::Key_S;
    case MenuCommand::seriesSetup:
        return Qt::CTRL | Qt::SHIFT | Qt::Key_Comma;
    case MenuCommand::toggleMeasurements:
        return Qt::CTRL | Qt::SHIFT | Qt::Key_M;
    // Backspace also goes back, but only in the focused plot's own key handler: as a menu shortcut
    // it would take Backspace from every text field of the window.
    case MenuCommand::back:
        return Qt::ALT | Qt::Key_Left;
    case MenuCommand::forward:
        return Qt::ALT | Qt::Key_Right;
    case MenuCommand::clearAll:
        return Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace;
    case MenuCommand::saveSession:
        return Qt::CTRL | Qt::Key_S;
    // M alone measures in the focused plot, which owns that key; the menu item needs no second one.
    case MenuCommand::measureLine:
    // These commands are listed explicitly instead of under a default, which keeps the switch
    // complete. They all fall through to the empty combination.
    case MenuCommand::openSampleFITS:
    case MenuCommand::importCustomList:
    case MenuCommand::moveTabToNewWindow:
    case MenuCommand::mergeAllWindows:
    case MenuCommand::support:
    case MenuCommand::about:
    case MenuCommand::openSession:
    case MenuCommand::saveSessionAs:
        break;
    }
    return QKeyCombination();
}

std::optional<bool> menuCommandCheckState(MenuCommand command, const MenuContext& context) {
    // Only Show Measurements has a check mark. Every other command returns absent, so its item is
    // not checkable.
    if (command != MenuCommand::toggleMeasurements) {
        return std::nullopt;
    }
    // With no focused window this returns false rather than absent, so the item stays checkable
    // but unchecked.
    return context.focusedWindow && context.focusedWindow->isMeasurementPanelPresented;
}

bool isMenuCommandEnabled(MenuCommand command, const MenuContext& context) {
    // Each case below that reads a field checks the optional first; the group that returns
    // has_value() needs only presence.
    const std::optional<FocusedWindowFacts>& window = context.focusedWindow;
    switch (command) {
    case MenuCommand::newWindow:
    case MenuCommand::newTab:
    case MenuCommand::settings:
    case MenuCommand::quit:
    case MenuCommand::support:
    case MenuCommand::about:
    case MenuCommand::openSession:
        return true;
    case MenuCommand::saveSession:
    case MenuCommand::saveSessionAs:
        // Saving needs at least one open frame. Opening a session is always allowed (see above).
        return context.frameCount > 0;
    case MenuCommand::openFile:
    case MenuCommand::openSampleFITS:
        // Needs a focused window that is not a velocity plot. An empty optional converts to false.
        return window && !window->isVelocityPlot;
    case MenuCommand::importCustomList:
    case MenuCommand::closeTab:
    case MenuCommand::toggleSidebar:
    case MenuCommand::seriesSetup:
    case MenuCommand::toggleMeasurements:
        return window.has_value();
    case MenuCommand::measureLine:
        // Example: a velocity plot with visible series gives false, and so does a wavelength plot
        // whose series are all hidden.
        return window && !window->isVelocityPlot && window->hasVisibleSeries;
    case MenuCommand::exportPlot:
        return window && window->hasVisibleSeries;
    case MenuCommand::back:
        return window && window->canGoBack;
    case MenuCommand::forward:
        return window && window->canGoForward;
    case MenuCommand::clearAll:
        return window && window->hasLoadedSeries;
    case MenuCommand::moveTabToNewWindow:
        // Needs at least two tabs in the focused window's frame, so the default tab count of 1
        // disables the item.
        return window && window->tabCountOfItsFrame > 1;
    case MenuCommand::mergeAllWindows:
        // Depends only on the frame count, not on focus: it needs two or more frames.
        return context.frameCount > 1;
    }
    return false;
}

} // namespace halvane
