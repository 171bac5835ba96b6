/*
 * Tests the menu rules that turn a MenuContext (optional facts about the focused window plus the
 * number of open frames) into each command's enabled state, title, check mark and shortcut.
 * everyCommand flattens menuBarLayout, skipping the empty entries that mark separators, so checks
 * reach every command the menu bar lists. The tests fix the exact enabled set for each context,
 * the titles that depend on window state, the whole menu layout with shortcuts, and that no
 * shortcut is shared.
 */
#include "windows/MenuCommandRules.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace halvane;
using namespace Qt::StringLiterals;

namespace {

// The set is complete: any command not in it must be disabled in that context.
struct EnablingCase {
    std::string name;
    MenuContext context;
    std::set<MenuCommand> enabled;
};

// Fields not set here keep their FocusedWindowFacts defaults. The expected sets treat those
// defaults as no back, forward, undo or redo step and a hidden sidebar and panel.
FocusedWindowFacts window(bool velocity, bool loaded, bool visible, int tabs = 1) {
    FocusedWindowFacts facts;
    facts.isVelocityPlot = velocity;
    facts.hasLoadedSeries = loaded;
    facts.hasVisibleSeries = visible;
    facts.tabCountOfItsFrame = tabs;
    return facts;
}

// Separators are null entries and are skipped. A command listed in two menus would be returned
// twice.
std::vector<MenuCommand> everyCommand() {
    std::vector<MenuCommand> all;
    for (const MenuLayout& menu : menuBarLayout()) {
        for (const auto& command : menu.commands) {
            if (command) {
                all.push_back(*command);
            }
        }
    }
    return all;
}

} // namespace

TEST(MenuCommandRules, EnablingFollowsTheFocusedWindow) {
    using C = MenuCommand;
    // Enabled whenever at least one frame exists, with or without a focused window. With no frame,
    // both Save Session items drop out.
    const std::set<C> always{C::newWindow, C::newTab,  C::settings,    C::quit,        C::support,
                             C::about,     C::history, C::openSession, C::saveSession, C::saveSessionAs};
    // Each variant adds one history fact to base facts. undoOnly starts from an empty window to
    // show undo does not depend on loaded series.
    FocusedWindowFacts backOnly = window(false, true, true);
    backOnly.canGoBack = true;
    FocusedWindowFacts forwardOnly = window(false, true, true);
    forwardOnly.canGoForward = true;
    FocusedWindowFacts undoOnly = window(false, false, false);
    undoOnly.undoStepText = u"Clear All"_s;
    FocusedWindowFacts redoOnly = window(false, true, true);
    redoOnly.redoStepText = u"Clear All"_s;
    // Takes the extra commands by value and adds the always set, so each case lists only what its
    // context adds.
    auto with = [&](std::set<C> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    // The cases show the dependencies. Merge needs two frames, and moving a tab needs a frame with
    // two tabs. Clear All needs loaded series, while Export and Measure Line also need a visible
    // one. A velocity plot turns off both open-file commands.
    const std::vector<EnablingCase> cases{
        {"no frame open",
         MenuContext{std::nullopt, 0},
         {C::newWindow, C::newTab, C::settings, C::quit, C::support, C::about, C::history, C::openSession}},
        {"no focused window (About in front), one frame", MenuContext{std::nullopt, 1}, always},
        {"no focused window, two frames", MenuContext{std::nullopt, 2}, with({C::mergeAllWindows})},
        {"empty wavelength window", MenuContext{window(false, false, false), 1},
         with({C::openFile, C::openSampleFITS, C::importCustomList, C::closeTab, C::toggleSidebar,
               C::toggleMeasurements, C::seriesSetup})},
        {"velocity plot with visible series", MenuContext{window(true, true, true), 1},
         with({C::importCustomList, C::exportPlot, C::closeTab, C::toggleSidebar, C::toggleMeasurements,
               C::seriesSetup, C::clearAll})},
        {"every series hidden", MenuContext{window(false, true, false), 1},
         with({C::openFile, C::openSampleFITS, C::importCustomList, C::closeTab, C::toggleSidebar,
               C::toggleMeasurements, C::seriesSetup, C::clearAll})},
        {"a frame with two tabs among two frames", MenuContext{window(false, true, true, 2), 2},
         with({C::openFile, C::openSampleFITS, C::importCustomList, C::exportPlot, C::closeTab,
               C::toggleSidebar, C::toggleMeasurements, C::seriesSetup, C::clearAll, C::measureLine,
               C::moveTabToNewWindow, C::mergeAllWindows})},
        {"a window with a view to go back to", MenuContext{backOnly, 1},
         with({C::openFile, C::openSampleFITS, C::importCustomList, C::exportPlot, C::closeTab,
               C::toggleSidebar, C::toggleMeasurements, C::seriesSetup, C::clearAll, C::measureLine,
               C::back})},
        {"a window with a view to go forward to", MenuContext{forwardOnly, 1},
         with({C::openFile, C::openSampleFITS, C::importCustomList, C::exportPlot, C::closeTab,
               C::toggleSidebar, C::toggleMeasurements, C::seriesSetup, C::clearAll, C::measureLine,
               C::forward})},
        {"a window with a step to undo", MenuContext{undoOnly, 1},
         with({C::openFile, C::openSampleFITS, C::importCustomList, C::closeTab, C::toggleSidebar,
               C::toggleMeasurements, C::seriesSetup, C::undo})},
        {"a window with a step to redo", MenuContext{redoOnly, 1},
         with({C::openFile, C::openSampleFITS, C::importCustomList, C::exportPlot, C::closeTab,
               C::toggleSidebar, C::toggleMeasurements, C::seriesSetup, C::clearAll, C::measureLine,
               C::redo})},
    };
    for (const EnablingCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The failure message names the command, and the trace names the context.
        for (MenuCommand command : everyCommand()) {
            EXPECT_EQ(isMenuCommandEnabled(command, testCase.context), testCase.enabled.count(command) == 1)
                << menuCommandTitle(command, testCase.context).toStdString();
        }
    }
}

// The title names the action a click would take, so a hidden sidebar or no focused window reads
// Show Sidebar.
TEST(MenuCommandRules, SidebarItemNamesWhatItWillDo) {
    FocusedWindowFacts shown;
    shown.isSeriesSidebarPresented = true;
    FocusedWindowFacts hidden;
    hidden.isSeriesSidebarPresented = false;
    EXPECT_EQ(menuCommandTitle(MenuCommand::toggleSidebar, MenuContext{shown, 1}),
              QStringLiteral("Hide Sidebar"));
    EXPECT_EQ(menuCommandTitle(MenuCommand::toggleSidebar, MenuContext{hidden, 1}),
              QStringLiteral("Show Sidebar"));
    EXPECT_EQ(menuCommandTitle(MenuCommand::toggleSidebar, MenuContext{std::nullopt, 1}),
              QStringLiteral("Show Sidebar"));
}

// A non-empty step text is appended after the verb with a space. An empty text, an empty history
// or no focused window gives the bare verb.
TEST(MenuCommandRules, UndoAndRedoNameTheStepTheyWouldTake) {
    FocusedWindowFacts both;
    both.undoStepText = u"Clear All"_s;
    both.redoStepText = u"Change Colour"_s;
    FocusedWindowFacts nameless;
    nameless.undoStepText = QString();
    const struct {
        const char* name;
        MenuContext context;
        QString undoTitle;
        QString redoTitle;
    } cases[] = {
        {"steps both ways", MenuContext{both, 1}, u"Undo Clear All"_s, u"Redo Change Colour"_s},
        {"an empty history", MenuContext{FocusedWindowFacts{}, 1}, u"Undo"_s, u"Redo"_s},
        {"a step without a name", MenuContext{nameless, 1}, u"Undo"_s, u"Redo"_s},
        {"no focused window", MenuContext{std::nullopt, 1}, u"Undo"_s, u"Redo"_s},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(menuCommandTitle(MenuCommand::undo, testCase.context), testCase.undoTitle);
        EXPECT_EQ(menuCommandTitle(MenuCommand::redo, testCase.context), testCase.redoTitle);
    }
}

// Each menu is rendered as item titles, with the shortcut in hex after a tab and "-" for
// separators, under a default context, so state-dependent titles take their no-window form.
// Comparing whole lists checks titles, order, separators and shortcuts together.
TEST(MenuCommandRules, MenusTitlesOrderAndShortcuts) {
    const MenuContext none;
    std::vector<std::pair<QString, QStringList>> shown;
    for (const MenuLayout& menu : menuBarLayout()) {
        QStringList items;
        for (const auto& command : menu.commands) {
            if (!command) {
                items << QStringLiteral("-");
                continue;
            }
            QString item = menuCommandTitle(*command, none);
            const QKeyCombination shortcut = menuCommandShortcut(*command);
            // A default QKeyCombination means no shortcut, so only items with one get a tab
            // suffix.
            if (shortcut != QKeyCombination()) {
                item += u'\t' + QString::number(shortcut.toCombined(), 16);
            }
            items << item;
        }
        shown.emplace_back(menu.title, items);
    }
    // Encodes expected combinations exactly as the rendering above does, so both sides compare as
    // text.
    const auto key = [](QKeyCombination combination) {
        return QString::number(combination.toCombined(), 16);
    };
    const std::vector<std::pair<QString, QStringList>> expected{
        {u"&File"_s,
         {u"New Window\t"_s + key(Qt::CTRL | Qt::Key_N), u"New Tab\t"_s + key(Qt::CTRL | Qt::Key_T),
          u"Open File...\t"_s + key(Qt::CTRL | Qt::Key_O), u"Open Sample FITS"_s,
          u"Import Custom List CSV..."_s, u"-"_s, u"Open Session..."_s,
          u"Save Session...\t"_s + key(Qt::CTRL | Qt::Key_S), u"Save Session As..."_s, u"-"_s,
          u"Export Plot as PNG...\t"_s + key(Qt::CTRL | Qt::SHIFT | Qt::Key_E), u"-"_s,
          u"Close Tab\t"_s + key(Qt::CTRL | Qt::Key_W), u"-"_s,
          u"Settings...\t"_s + key(Qt::CTRL | Qt::Key_Comma), u"-"_s,
          u"Quit\t"_s + key(Qt::CTRL | Qt::Key_Q)}},
        {u"&Edit"_s,
         {u"Undo\t"_s + key(Qt::CTRL | Qt::Key_Z), u"Redo\t"_s + key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
          u"-"_s, u"History"_s}},
        {u"&View"_s,
         {u"Show Sidebar\t"_s + key(Qt::CTRL | Qt::META | Qt::Key_S),
          u"Show Measurements\t"_s + key(Qt::CTRL | Qt::SHIFT | Qt::Key_M), u"-"_s,
          u"Back\t"_s + key(Qt::ALT | Qt::Key_Left), u"Forward\t"_s + key(Qt::ALT | Qt::Key_Right)}},
        {u"&Series"_s,
         {u"Setup\t"_s + key(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma),
          u"Clear All\t"_s + key(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace), u"-"_s, u"Measure Line"_s}},
        {u"&Window"_s, {u"Move Tab to New Window"_s, u"Merge All Windows"_s}},
        {u"&Help"_s, {u"Halvane Support"_s, u"About Halvane"_s}},
    };
    EXPECT_EQ(shown, expected);
}

// Toggle Measurements is checked only when a focused window reports its panel presented.
TEST(MenuCommandRules, MeasurementsItemIsCheckedWhileTheFocusedWindowShowsThePanel) {
    FocusedWindowFacts shown;
    shown.isMeasurementPanelPresented = true;
    const FocusedWindowFacts hidden;
    const struct {
        const char* name;
        MenuContext context;
        bool checked;
    } cases[] = {
        {"panel shown", MenuContext{shown, 1}, true},
        {"panel hidden", MenuContext{hidden, 1}, false},
        {"no focused window", MenuContext{std::nullopt, 1}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(menuCommandCheckState(MenuCommand::toggleMeasurements, testCase.context), testCase.checked);
    }
    // The other items carry no check mark, whatever the window shows.
    for (MenuCommand command : everyCommand()) {
        if (command != MenuCommand::toggleMeasurements) {
            EXPECT_FALSE(menuCommandCheckState(command, MenuContext{shown, 1}).has_value())
                << menuCommandTitle(command, MenuContext{shown, 1}).toStdString();
        }
    }
}

// Only commands with a shortcut are recorded. A failed insert means a second command has the same
// combined key code, and the message names it.
TEST(MenuCommandRules, EveryShortcutIsUsedOnce) {
    std::set<int> seen;
    for (MenuCommand command : everyCommand()) {
        const QKeyCombination shortcut = menuCommandShortcut(command);
        if (shortcut != QKeyCombination()) {
            EXPECT_TRUE(seen.insert(shortcut.toCombined()).second)
                << menuCommandTitle(command, MenuContext{}).toStdString();
        }
    }
}
