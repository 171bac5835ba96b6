#pragma once

#include <QKeyCombination>
#include <QString>

#include <optional>
#include <vector>

namespace halvane {

/// Every command of the viewer's menu bar.
enum class MenuCommand {
    newWindow,
    newTab,
    openFile,
    openSampleFITS,
    importCustomList,
    exportPlot,
    closeTab,
    settings,
    quit,
    toggleSidebar,
    toggleMeasurements,
    measureLine,
    back,
    forward,
    seriesSetup,
    clearAll,
    moveTabToNewWindow,
    mergeAllWindows,
    support,
    about,
    openSession,
    saveSession,
    saveSessionAs,
};

/// What the menus need to know about the focused plot window (the current tab of the active frame).
struct FocusedWindowFacts {
    bool isSeriesSidebarPresented = true;
    bool isMeasurementPanelPresented = false;
    bool isVelocityPlot = false;
    bool hasLoadedSeries = false;
    bool hasVisibleSeries = false;
    bool canGoBack = false;     ///< its view history has a previous view
    bool canGoForward = false;  ///< its view history has a next view
    int tabCountOfItsFrame = 1; ///< tabs of the frame showing the focused window
};

/// What the menus need to know about the application as a whole.
struct MenuContext {
    std::optional<FocusedWindowFacts> focusedWindow; ///< absent when no plot window is focused
    int frameCount = 0;                              ///< open plot frames
};

/// One menu of the menu bar: its title and its commands in order; std::nullopt entries are separators.
struct MenuLayout {
    QString title;
    std::vector<std::optional<MenuCommand>> commands;
};

/// The menus from left to right: File, View, Series, Window, Help.
const std::vector<MenuLayout>& menuBarLayout();

/// The item's title; "Hide Sidebar"/"Show Sidebar" follow the focused window (and read
/// "Show Sidebar" when none is focused).
QString menuCommandTitle(MenuCommand command, const MenuContext& context);

/// The item's keyboard shortcut; an empty combination when it has none.
QKeyCombination menuCommandShortcut(MenuCommand command);

/// Whether the item carries a check mark, and whether it is checked: "Show Measurements" is checked
/// while the focused window shows its Measurements panel. Absent for items without a check mark.
std::optional<bool> menuCommandCheckState(MenuCommand command, const MenuContext& context);

/// Whether the item can be chosen: commands acting on a window need a focused one, opening files is
/// off in a velocity plot, Back and Forward need a view to go to, export and measuring a line need a visible
/// series (measuring a wavelength plot), Clear All a loaded one, moving a tab needs a frame with another tab,
/// merging needs two frames, saving a session an open frame.
bool isMenuCommandEnabled(MenuCommand command, const MenuContext& context);

} // namespace halvane
