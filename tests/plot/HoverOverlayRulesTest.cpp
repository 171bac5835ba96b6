/*
 * Checks the pure rules behind the plot's hover overlay: turning a pointer position into an x
 * value, ordering a selection, and placing the hover line and the selection band. It also covers
 * folding pointer events into a HoverPointerState, Shift+drag side windows, the M key and the
 * context menu. HoverPointerState holds, in brace order, the hovered value, the drag start and the
 * current drag end, plus a separate start and end for a Shift+drag. applyPointerEvent and
 * applySidebandDragEvent each return the next state from the previous one, so a gesture is a chain
 * of calls. Range actions need a selection strictly wider than minimumSelectionWidth.
 */
#include "plot/HoverOverlayRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvane;

namespace {

// Positions handed to valueAtPointer are measured from this frame's top-left corner, while the
// hover line and band come back in the frame's outer coordinates, x 40..240 and y 10..110.
const QRectF plotFrame(40.0, 10.0, 200.0, 100.0);
const Interval domain{6000.0, 7000.0};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct PointerCase {
    const char* name;
    QPointF position;
    std::optional<QRectF> frame;
    Interval xDomain;
    std::optional<double> expected;
};

TEST(HoverOverlayRules, ValueAtPointerMapsTheRectangleOntoTheDomainEdgesIncluded) {
    // All four edges count as inside: x 0 maps to 6000, x 200 to 7000, and x 50 to 6000 + 50/200 x
    // 1000 = 6250. One point past any edge, a missing frame, an empty or reversed domain, a
    // zero-width frame or NaN gives no value.
    const PointerCase cases[] = {
        {"left edge", {0.0, 50.0}, plotFrame, domain, 6000.0},
        {"right edge", {200.0, 50.0}, plotFrame, domain, 7000.0},
        {"quarter", {50.0, 0.0}, plotFrame, domain, 6250.0},
        {"bottom edge", {100.0, 100.0}, plotFrame, domain, 6500.0},
        {"one point left", {-1.0, 50.0}, plotFrame, domain, std::nullopt},
        {"one point right", {201.0, 50.0}, plotFrame, domain, std::nullopt},
        {"one point above", {100.0, -1.0}, plotFrame, domain, std::nullopt},
        {"one point below", {100.0, 101.0}, plotFrame, domain, std::nullopt},
        {"no plot frame", {100.0, 50.0}, std::nullopt, domain, std::nullopt},
        {"zero width domain", {100.0, 50.0}, plotFrame, {6500.0, 6500.0}, std::nullopt},
        {"reversed domain", {100.0, 50.0}, plotFrame, {7000.0, 6000.0}, std::nullopt},
        {"zero width rectangle", {0.0, 50.0}, QRectF(40.0, 10.0, 0.0, 100.0), domain, std::nullopt},
        {"position not a number", {nan, 50.0}, plotFrame, domain, std::nullopt},
        {"negative domain", {100.0, 50.0}, plotFrame, {-500.0, 500.0}, 0.0},
    };
    for (const PointerCase& c : cases) {
        const std::optional<double> value = valueAtPointer(c.position, c.frame, c.xDomain);
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.name;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected) << c.name;
        }
    }
}

TEST(HoverOverlayRules, SelectedRangeIsOrderedAndNeedsBothEnds) {
    // The ends come back sorted, equal ends give a zero-width range, and a missing end gives none.
    EXPECT_EQ(selectedRange(6500.0, 6400.0), (Interval{6400.0, 6500.0}));
    EXPECT_EQ(selectedRange(6400.0, 6500.0), (Interval{6400.0, 6500.0}));
    EXPECT_EQ(selectedRange(6400.0, 6400.0), (Interval{6400.0, 6400.0}));
    EXPECT_EQ(selectedRange(6400.0, std::nullopt), std::nullopt);
    EXPECT_EQ(selectedRange(std::nullopt, 6400.0), std::nullopt);
}

struct LineCase {
    const char* name;
    std::optional<double> hovered;
    std::optional<QRectF> frame;
    Interval xDomain;
    double layerBottom;
    std::optional<QLineF> expected;
};

TEST(HoverOverlayRules, HoverLineIsClampedIntoThePlotAndReachesIntoTheTickZone) {
    // 6500 lands at x 40 + 100 = 140. The line runs from the frame top at 10 to the frame bottom
    // at 110 plus the 8-point tick reach, 118, unless the layer ends sooner, as at 113. Values
    // outside the domain are clamped to the frame's side edges.
    const LineCase cases[] = {
        {"middle", 6500.0, plotFrame, domain, 300.0, QLineF(140.0, 10.0, 140.0, 118.0)},
        {"left edge", 6000.0, plotFrame, domain, 300.0, QLineF(40.0, 10.0, 40.0, 118.0)},
        {"below the domain", 5000.0, plotFrame, domain, 300.0, QLineF(40.0, 10.0, 40.0, 118.0)},
        {"above the domain", 9000.0, plotFrame, domain, 300.0, QLineF(240.0, 10.0, 240.0, 118.0)},
        {"layer ends under the plot", 6500.0, plotFrame, domain, 113.0, QLineF(140.0, 10.0, 140.0, 113.0)},
        {"nothing hovered", std::nullopt, plotFrame, domain, 300.0, std::nullopt},
        {"no plot frame", 6500.0, std::nullopt, domain, 300.0, std::nullopt},
        {"zero width domain", 6500.0, plotFrame, {6500.0, 6500.0}, 300.0, std::nullopt},
    };
    for (const LineCase& c : cases) {
        const std::optional<QLineF> line =
            hoverLineSegment(c.hovered, c.frame, c.xDomain, 8.0, c.layerBottom);
        ASSERT_EQ(line.has_value(), c.expected.has_value()) << c.name;
        if (line) {
            EXPECT_EQ(*line, *c.expected) << c.name;
        }
    }
}

TEST(HoverOverlayRules, SelectionBandSpansBothEndsOverTheFullPlotHeight) {
    // 6250..6750 maps to x 90..190, so the band is 100 wide and covers the frame's full height
    // from 10; the order of the two ends does not matter.
    EXPECT_EQ(selectionBandRect(6750.0, 6250.0, plotFrame, domain), QRectF(90.0, 10.0, 100.0, 100.0));
    // An end outside the domain is clamped to the plot's edge.
    EXPECT_EQ(selectionBandRect(5000.0, 6500.0, plotFrame, domain), QRectF(40.0, 10.0, 100.0, 100.0));
    // A click leaves a zero-width band, which still exists (the selection is "marking").
    EXPECT_EQ(selectionBandRect(6500.0, 6500.0, plotFrame, domain), QRectF(140.0, 10.0, 0.0, 100.0));
    // A missing end, a missing frame or a zero-width domain gives no band.
    EXPECT_EQ(selectionBandRect(6500.0, std::nullopt, plotFrame, domain), std::nullopt);
    EXPECT_EQ(selectionBandRect(6500.0, 6600.0, std::nullopt, domain), std::nullopt);
    EXPECT_EQ(selectionBandRect(6500.0, 6600.0, plotFrame, {1.0, 1.0}), std::nullopt);
}

struct EventCase {
    const char* name;
    HoverPointerState before;
    HoverPointerEvent event;
    std::optional<double> value;
    bool isSelectionEnabled;
    HoverPointerState expected;
};

TEST(HoverOverlayRules, PointerEventsFollowTheCallbackTable) {
    // Selection 6400..6500 with the pointer at 6500.
    const HoverPointerState marking{6500.0, 6400.0, 6500.0};
    // Move touches only the hover, which becomes none outside. Down keeps the hover and sets both
    // ends to the value, or clears them outside. Drag sets the hover and the end; outside it
    // clears both but keeps the start. Up sets only the end, or clears it outside, and exit resets
    // everything. With selection disabled, down, drag and up leave the state as it was, while move
    // still hovers.
    const EventCase cases[] = {
        {"move sets hover only", marking, HoverPointerEvent::move, 6600.0, true, {6600.0, 6400.0, 6500.0}},
        {"move outside clears hover",
         marking,
         HoverPointerEvent::move,
         std::nullopt,
         true,
         {std::nullopt, 6400.0, 6500.0}},
        {"exit clears everything", marking, HoverPointerEvent::exit, 6600.0, true, {}},
        {"down starts a zero-width selection",
         {6500.0, std::nullopt, std::nullopt},
         HoverPointerEvent::mouseDown,
         6450.0,
         true,
         {6500.0, 6450.0, 6450.0}},
        {"down outside enters none",
         marking,
         HoverPointerEvent::mouseDown,
         std::nullopt,
         true,
         {6500.0, std::nullopt, std::nullopt}},
        {"drag moves the end and the hover",
         marking,
         HoverPointerEvent::mouseDragged,
         6700.0,
         true,
         {6700.0, 6400.0, 6700.0}},
        {"drag outside breaks the selection",
         marking,
         HoverPointerEvent::mouseDragged,
         std::nullopt,
         true,
         {std::nullopt, 6400.0, std::nullopt}},
        {"up sets the end", marking, HoverPointerEvent::mouseUp, 6800.0, true, {6500.0, 6400.0, 6800.0}},
        {"up outside breaks the selection",
         marking,
         HoverPointerEvent::mouseUp,
         std::nullopt,
         true,
         {6500.0, 6400.0, std::nullopt}},
        {"velocity mode: down does nothing",
         {6500.0, std::nullopt, std::nullopt},
         HoverPointerEvent::mouseDown,
         6450.0,
         false,
         {6500.0, std::nullopt, std::nullopt}},
        {"velocity mode: drag keeps the hover",
         {6500.0, std::nullopt, std::nullopt},
         HoverPointerEvent::mouseDragged,
         6450.0,
         false,
         {6500.0, std::nullopt, std::nullopt}},
        {"velocity mode: up does nothing",
         {6500.0, std::nullopt, std::nullopt},
         HoverPointerEvent::mouseUp,
         6450.0,
         false,
         {6500.0, std::nullopt, std::nullopt}},
        {"velocity mode: move still hovers",
         {},
         HoverPointerEvent::move,
         6450.0,
         false,
         {6450.0, std::nullopt, std::nullopt}},
    };
    for (const EventCase& c : cases) {
        EXPECT_EQ(applyPointerEvent(c.before, c.event, c.value, c.isSelectionEnabled), c.expected) << c.name;
    }
}

TEST(HoverOverlayRules, ReleasingOutsideAndComingBackDoesNotRestoreTheSelection) {
    // A default state has no hover and no selection ends, the same as the state exit leaves
    // behind.
    HoverPointerState state;
    state = applyPointerEvent(state, HoverPointerEvent::mouseDown, 6400.0, true);
    state = applyPointerEvent(state, HoverPointerEvent::mouseDragged, 6600.0, true);
    // Releasing outside clears the current end but keeps the start, so the later move inside only
    // hovers and no range comes back.
    state = applyPointerEvent(state, HoverPointerEvent::mouseUp, std::nullopt, true);
    state = applyPointerEvent(state, HoverPointerEvent::move, 6500.0, true);
    EXPECT_EQ(selectedRange(state.dragStartValue, state.currentDragValue), std::nullopt);
    EXPECT_EQ(state.hoveredWavelength, 6500.0);
}

// A state with a selection (6400..6500 Å) and a Shift+drag in progress (6800..6900 Å).
HoverPointerState withSidebandDrag(double start, std::optional<double> current) {
    // The selection and hover stay fixed, so the cases can show that Shift+drag events leave them
    // alone.
    HoverPointerState state{6500.0, 6400.0, 6500.0};
    state.sidebandDragStartValue = start;
    state.currentSidebandDragValue = current;
    return state;
}

TEST(HoverOverlayRules, ShiftDragEventsMoveTheirOwnEndsAndLeaveTheSelection) {
    const HoverPointerState selected{6500.0, 6400.0, 6500.0};
    // A sideband down sets both sideband ends and keeps the hover; drag moves the sideband end and
    // the hover; up sets the end or clears it outside. Move only hovers, and exit clears the
    // selection too. With selection disabled, down and drag change nothing.
    const EventCase cases[] = {
        {"down starts a zero-width window beside the selection", selected, HoverPointerEvent::mouseDown,
         6800.0, true, withSidebandDrag(6800.0, 6800.0)},
        {"drag moves its end and the hover", withSidebandDrag(6800.0, 6800.0),
         HoverPointerEvent::mouseDragged, 6900.0, true,
         [] {
             HoverPointerState s = withSidebandDrag(6800.0, 6900.0);
             s.hoveredWavelength = 6900.0;
             return s;
         }()},
        {"up sets its end", withSidebandDrag(6800.0, 6850.0), HoverPointerEvent::mouseUp, 6700.0, true,
         withSidebandDrag(6800.0, 6700.0)},
        {"up outside breaks it", withSidebandDrag(6800.0, 6850.0), HoverPointerEvent::mouseUp, std::nullopt,
         true, withSidebandDrag(6800.0, std::nullopt)},
        {"move only hovers", withSidebandDrag(6800.0, 6850.0), HoverPointerEvent::move, 6100.0, true,
         [] {
             HoverPointerState s = withSidebandDrag(6800.0, 6850.0);
             s.hoveredWavelength = 6100.0;
             return s;
         }()},
        {"exit clears everything",
         withSidebandDrag(6800.0, 6850.0),
         HoverPointerEvent::exit,
         6100.0,
         true,
         {}},
        {"velocity mode: down does nothing", selected, HoverPointerEvent::mouseDown, 6800.0, false, selected},
        {"velocity mode: drag does nothing", selected, HoverPointerEvent::mouseDragged, 6800.0, false,
         selected},
    };
    for (const EventCase& c : cases) {
        EXPECT_EQ(applySidebandDragEvent(c.before, c.event, c.value, c.isSelectionEnabled), c.expected)
            << c.name;
    }
}

TEST(HoverOverlayRules, AShiftDragMarksAWindowOnlyWhenWiderThanTheMinimumSelection) {
    // The window is the ordered pair of sideband ends, and it is given only when its width is
    // strictly above minimumSelectionWidth; a click, a missing end or no Shift+drag gives none.
    const struct {
        const char* name;
        HoverPointerState state;
        OptionalInterval expected;
    } cases[] = {
        {"dragged right", withSidebandDrag(6800.0, 6900.0), Interval{6800.0, 6900.0}},
        {"dragged left", withSidebandDrag(6900.0, 6800.0), Interval{6800.0, 6900.0}},
        {"just wider than the minimum", withSidebandDrag(0.0, 4.5e-16), Interval{0.0, 4.5e-16}},
        {"exactly the minimum", withSidebandDrag(0.0, minimumSelectionWidth), std::nullopt},
        {"a click", withSidebandDrag(6800.0, 6800.0), std::nullopt},
        {"released outside", withSidebandDrag(6800.0, std::nullopt), std::nullopt},
        {"no Shift+drag, only a selection", HoverPointerState{6500.0, 6400.0, 6500.0}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sidebandDragWindow(c.state), c.expected) << c.name;
    }
    // Dropping the Shift+drag removes only its two values and returns the rest of the state
    // unchanged.
    const HoverPointerState dropped = withoutSidebandDrag(withSidebandDrag(6800.0, 6900.0));
    EXPECT_EQ(dropped, (HoverPointerState{6500.0, 6400.0, 6500.0})) << "the selection stays";
}

TEST(HoverOverlayRules, TheMKeyMeasuresAWideEnoughSelectionInWavelengthModeOnly) {
    const Interval selection{6400.0, 6500.0};
    // The keypad flag alone is accepted, while Shift, Control or Alt blocks the key. The selection
    // itself is returned only when it is wider than minimumSelectionWidth and selection is
    // enabled.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        OptionalInterval selection;
        bool isSelectionEnabled;
        OptionalInterval expected;
    } cases[] = {
        {"M with a selection", Qt::Key_M, {}, selection, true, selection},
        {"M from the keypad flag", Qt::Key_M, Qt::KeypadModifier, selection, true, selection},
        {"Shift+M", Qt::Key_M, Qt::ShiftModifier, selection, true, std::nullopt},
        {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, selection, true, std::nullopt},
        {"Alt+M", Qt::Key_M, Qt::AltModifier, selection, true, std::nullopt},
        {"another key", Qt::Key_N, {}, selection, true, std::nullopt},
        {"no selection", Qt::Key_M, {}, std::nullopt, true, std::nullopt},
        {"a click's zero-width selection", Qt::Key_M, {}, Interval{6450.0, 6450.0}, true, std::nullopt},
        {"velocity mode", Qt::Key_M, {}, selection, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(measureLineKeyRange(c.key, c.modifiers, c.selection, c.isSelectionEnabled), c.expected)
            << c.name;
    }
}

std::vector<PlotMenuItem> windowItems() {
    // Offered with or without a selection, after a leading separator and in this order.
    return {PlotMenuItem::separator,
            PlotMenuItem::duplicateInNewTab,
            PlotMenuItem::resetZoom,
            PlotMenuItem::fitYToVisible,
            PlotMenuItem::back,
            PlotMenuItem::forward,
            PlotMenuItem::clearAllAnnotations};
}

TEST(HoverOverlayRules, MenuOffersRangeItemsOnlyForASelectionWiderThanEpsilon) {
    std::vector<PlotMenuItem> full{PlotMenuItem::zoomToSelection, PlotMenuItem::normalise,
                                   PlotMenuItem::measureLine, PlotMenuItem::annotate,
                                   PlotMenuItem::openSelectionInNewTab};
    const std::vector<PlotMenuItem> window = windowItems();
    // With a wide enough selection, the five range items come first, followed by the window items.
    full.insert(full.end(), window.begin(), window.end());
    EXPECT_EQ(plotMenuItems(Interval{6400.0, 6500.0}), full);
    EXPECT_EQ(plotMenuItems(Interval{0.0, 4.5e-16}), full);
    // 4.5e-16 is just wider than the minimum and keeps the range items, while a width equal to the
    // minimum drops them, as a click does.
    EXPECT_EQ(plotMenuItems(Interval{0.0, minimumSelectionWidth}), windowItems()) << "exactly epsilon";
    EXPECT_EQ(plotMenuItems(Interval{6500.0, 6500.0}), windowItems()) << "a click";
    EXPECT_EQ(plotMenuItems(std::nullopt), windowItems());
}

TEST(HoverOverlayRules, MenuTextsAndWhichItemsDropTheSelection) {
    const struct {
        PlotMenuItem item;
        const char* text;
        bool clears;
    } cases[] = {
        {PlotMenuItem::zoomToSelection, "Zoom to Selection", true},
        {PlotMenuItem::normalise, "Normalise", true},
        {PlotMenuItem::measureLine, "Measure Line", false},
        {PlotMenuItem::annotate, "Annotate", true},
        {PlotMenuItem::openSelectionInNewTab, "Open Selection in New Tab", true},
        {PlotMenuItem::duplicateInNewTab, "Duplicate in New Tab", false},
        {PlotMenuItem::resetZoom, "Reset Zoom", false},
        {PlotMenuItem::fitYToVisible, "Fit Y to Visible", false},
        {PlotMenuItem::back, "Back", false},
        {PlotMenuItem::forward, "Forward", false},
        {PlotMenuItem::clearAllAnnotations, "Clear All Annotations", true},
    };
    // Each item's menu text, and whether choosing it drops the selection; Measure Line, Duplicate,
    // zoom and history items leave it in place.
    for (const auto& c : cases) {
        EXPECT_EQ(plotMenuItemText(c.item), QString::fromUtf8(c.text));
        EXPECT_EQ(plotMenuItemClearsSelection(c.item), c.clears) << c.text;
    }
}

} // namespace
