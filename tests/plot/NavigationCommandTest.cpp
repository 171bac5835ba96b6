/*
 * Checks how keyNavigationCommand and wheelNavigationCommand turn a key press or a wheel movement
 * into a NavigationCommand of action, amount, anchor and continuity flag. Each test walks a table
 * of named cases under SCOPED_TRACE, so a failure reports the case by name. The fields are
 * compared one at a time, with amounts allowed to differ by 1e-12 so that factors such as 1.0 /
 * 1.5 and sqrt(1.25) can be checked. Key commands are always expected to be discrete, while every
 * wheel command that moves is expected to be marked continuous.
 */
#include "plot/NavigationCommand.h"

#include "plot/NavigationRules.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

using A = NavigationAction;

// Zoom keys multiply the x width by 1.5 or by its inverse, and the pointer's wavelength is their
// anchor when there is one. Arrow keys pan by a tenth of the width, or by half with Shift, and
// expect the command's default anchor even though a pointer is present. Alt+arrows step back or
// forward through history. Combinations left to the menus, Shift+Y and unmapped keys all expect a
// default-constructed command.
TEST(NavigationCommand, KeysOfTheFocusedPlot) {
    // The anchor the zoom keys should carry; the "=" case passes nullopt instead to show that the
    // zoom then has no anchor.
    const std::optional<double> pointer = 6500.0;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<double> pointerWavelength;
        NavigationCommand expected;
    } cases[] = {
        {"+ about the pointer", Qt::Key_Plus, Qt::ShiftModifier, pointer, {A::zoomX, 1.5, pointer}},
        {"= about the centre", Qt::Key_Equal, {}, std::nullopt, {A::zoomX, 1.5, std::nullopt}},
        {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, pointer, {A::zoomX, 1.0 / 1.5, pointer}},
        {"Left", Qt::Key_Left, {}, pointer, {A::panX, -0.1}},
        {"Right", Qt::Key_Right, {}, pointer, {A::panX, 0.1}},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, pointer, {A::panX, -0.5}},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, pointer, {A::panX, 0.5}},
        {"Home", Qt::Key_Home, {}, pointer, {A::fullView}},
        {"Backspace", Qt::Key_Backspace, {}, pointer, {A::back}},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, pointer, {A::back}},
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier, pointer, {A::forward}},
        {"Escape", Qt::Key_Escape, {}, pointer, {A::clearSelection}},
        {"Y", Qt::Key_Y, {}, pointer, {A::fitY}},
        {"Menu", Qt::Key_Menu, {}, pointer, {A::openMenu}},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, pointer, {A::openMenu}},
        {"F10 alone", Qt::Key_F10, {}, pointer, {}},
        {"Ctrl+Left is the menus'", Qt::Key_Left, Qt::ControlModifier, pointer, {}},
        {"Ctrl+Backspace is the menus'", Qt::Key_Backspace, Qt::ControlModifier, pointer, {}},
        {"Alt+Shift+Left", Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, pointer, {}},
        {"Shift+Y", Qt::Key_Y, Qt::ShiftModifier, pointer, {}},
        {"a letter", Qt::Key_A, {}, pointer, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the key, its modifiers and the pointer position go in, so the same key must map the
        // same way wherever the focus came from.
        const NavigationCommand actual = keyNavigationCommand(c.key, c.modifiers, c.pointerWavelength);
        EXPECT_EQ(actual.action, c.expected.action);
        EXPECT_NEAR(actual.amount, c.expected.amount, 1e-12);
        EXPECT_EQ(actual.anchor, c.expected.anchor);
        // Key commands never coalesce, whatever the case.
        EXPECT_FALSE(actual.isContinuous);
    }
}

// A notch is 120 units of angle delta, and the zoom is 1.25 raised to the number of notches: 60
// gives sqrt(1.25), 240 gives 1.25² = 1.5625, and -120 gives 0.8. Ctrl zooms y about the value
// under the pointer instead of x. Shift, or a horizontal delta, pans a tenth of the width per
// notch. A positive vertical or horizontal delta pans to negative x. A horizontal delta pans even
// while Ctrl is held, so -60 gives +0.05. A zero delta gives a default command.
TEST(NavigationCommand, WheelStepsZoomOrPanAndCoalesce) {
    const std::optional<double> wavelength = 6500.0;
    // A y value distinct from the wavelength, so the expected anchor shows which of the two each
    // zoom took.
    const std::optional<double> value = 0.75;
    const struct {
        const char* name;
        QPoint angleDelta;
        Qt::KeyboardModifiers modifiers;
        NavigationCommand expected;
    } cases[] = {
        {"up zooms x in about the pointer", QPoint(0, 120), {}, {A::zoomX, 1.25, wavelength, true}},
        {"down zooms x out", QPoint(0, -120), {}, {A::zoomX, 0.8, wavelength, true}},
        {"a touchpad's half notch", QPoint(0, 60), {}, {A::zoomX, std::sqrt(1.25), wavelength, true}},
        {"Ctrl zooms y about the value",
         QPoint(0, 240),
         Qt::ControlModifier,
         {A::zoomY, 1.5625, value, true}},
        {"Shift+up pans to shorter wavelengths",
         QPoint(0, 120),
         Qt::ShiftModifier,
         {A::panX, -0.1, std::nullopt, true}},
        {"Shift+down pans to longer wavelengths",
         QPoint(0, -240),
         Qt::ShiftModifier,
         {A::panX, 0.2, std::nullopt, true}},
        {"Shift turned horizontal by the platform",
         QPoint(-120, 0),
         Qt::ShiftModifier,
         {A::panX, 0.1, std::nullopt, true}},
        {"a horizontal wheel to the left", QPoint(120, 0), {}, {A::panX, -0.1, std::nullopt, true}},
        {"a horizontal wheel to the right, Ctrl held",
         QPoint(-60, 0),
         Qt::ControlModifier,
         {A::panX, 0.05, std::nullopt, true}},
        {"no movement", QPoint(0, 0), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets the same wavelength and value anchors; pans are expected to drop both.
        const NavigationCommand actual = wheelNavigationCommand(c.angleDelta, c.modifiers, wavelength, value);
        EXPECT_EQ(actual.action, c.expected.action);
        EXPECT_NEAR(actual.amount, c.expected.amount, 1e-12);
        EXPECT_EQ(actual.anchor, c.expected.anchor);
        EXPECT_EQ(actual.isContinuous, c.expected.isContinuous);
    }
}

} // namespace
