/*
 * Drives a HoverOverlayWidget with real Qt mouse, wheel and key events and checks what it
 * publishes, what it passes to its action callbacks and what it paints. The fixture puts the layer
 * in a white host window with a fixed plot frame and x and y domains, wires every
 * HoverOverlayActions callback to append to a Recorded log, and reads results from that log, the
 * widget's accessors and grabbed pixels. Helpers map wavelengths to layer points, perform plain
 * and Shift drags, and open the context menu with a secondary click sent through the window
 * system. Cases cover hover, selection, the menu, wheel and key navigation, focus, measurement and
 * sideband windows.
 */
#include "plotview/HoverOverlayWidget.h"

#include "plotview/MeasurementOverlayPainter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace halvane;

namespace {

// The plot rectangle spans x 50..350 for 6000..7000 Å: 0.3 point per Å, so x = 200 is 6500 Å.
const QRectF plotFrame(50.0, 20.0, 300.0, 200.0);
// Span 1000 Å across 300 points of frame width.
const Interval domain{6000.0, 7000.0};
// The plot rectangle's bottom (y = 220) shows 0 and its top (y = 20) shows 2: y = 70 is 1.5.
const Interval yDomain{0.0, 2.0};

// Worked: 6300 Å gives 50 + 300/1000 × 300 = 140. qRound snaps to whole points; every wavelength
// used here lands on a whole point, so the widget maps it back to the same wavelength. The default
// y of 100 lies inside the frame's 20..220.
QPoint pointAt(double wavelength, int y = 100) {
    return QPoint(qRound(plotFrame.left() + (wavelength - domain.lo) / domain.span() * plotFrame.width()), y);
}

// Strong red with low green and blue; the loose bounds tolerate antialiased edges of the hover
// line.
bool isHoverRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

// The faint red of the selection band over white.
bool isSelectionBandRed(QRgb pixel) {
    // Full red with green between 200 and 250: a translucent red over white, distinct from plain
    // white and from the hover red.
    return qRed(pixel) == 255 && qGreen(pixel) < 250 && qGreen(pixel) > 200;
}

// The Shift+drag's band over white: the light appearance's sideband tint, composited.
bool isSidebandTint(QRgb pixel) {
    // The light appearance (false) matches the white host background set in SetUp.
    const QColor tint = sidebandBandColor(false);
    const double alpha = tint.alphaF();
    // Source-over blend onto white: each channel is 255·(1−α) + c·α. The ±3 tolerance absorbs
    // rounding to 8-bit channels.
    const auto over = [&](int channel) { return 255.0 * (1.0 - alpha) + channel * alpha; };
    return std::abs(qRed(pixel) - over(tint.red())) <= 3 &&
           std::abs(qGreen(pixel) - over(tint.green())) <= 3 &&
           std::abs(qBlue(pixel) - over(tint.blue())) <= 3;
}

// One list or counter per callback. Cases reset it with Recorded{} so entries from earlier drags
// or cases do not leak into comparisons.
struct Recorded {
    std::vector<OptionalInterval> zooms;
    std::vector<Interval> normalised, annotated, openedInNewTab, measured, sidebandWindows;
    std::vector<NavigationCommand> navigations;
    int duplicated = 0;
    int cleared = 0;
};

class HoverOverlayWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is taller than the layer so the pointer can leave the layer and stay in the window.
        m_host.resize(400, 350);
        // Auto-fill with a white Window colour gives a known background, so any pixel the overlay
        // leaves alone compares equal to qRgb(255, 255, 255).
        m_host.setAutoFillBackground(true);
        QPalette palette = m_host.palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_host.setPalette(palette);
        // The host is the parent and deletes the layer; m_overlay is only a non-owning pointer.
        m_overlay = new HoverOverlayWidget(&m_host);
        // 400×300 inside the 400×350 host leaves a 50-point strip (y 300..350) where the pointer
        // is off the layer but still in the window.
        m_overlay->setGeometry(0, 0, 400, 300);
        // Set before any pointer event: x 50..350 maps to 6000..7000 Å and y 220..20 to 0..2.
        m_overlay->setXDomain(domain);
        m_overlay->setPlotFrame(plotFrame);
        m_overlay->setYDomain(yDomain);
        HoverOverlayActions actions;
        actions.setZoomDomain = [this](OptionalInterval zoom) { m_recorded.zooms.push_back(zoom); };
        actions.onNormalize = [this](Interval range) { m_recorded.normalised.push_back(range); };
        actions.onAnnotate = [this](Interval range) { m_recorded.annotated.push_back(range); };
        actions.onOpenSelectionInNewTab = [this](Interval range) {
            m_recorded.openedInNewTab.push_back(range);
        };
        actions.onDuplicateInNewTab = [this] { ++m_recorded.duplicated; };
        actions.onClearAnnotations = [this] { ++m_recorded.cleared; };
        actions.onNavigate = [this](const NavigationCommand& command) {
            m_recorded.navigations.push_back(command);
        };
        actions.onMeasureLine = [this](Interval range) { m_recorded.measured.push_back(range); };
        actions.onSidebandWindow = [this](Interval window) { m_recorded.sidebandWindows.push_back(window); };
        actions.canGoBack = [] { return true; };
        actions.canGoForward = [] { return true; };
        // Every callback only records, so each case can see which action fired and with which
        // range or command.
        m_overlay->setActions(actions);
        m_host.show();
        // Grabs and synthetic pointer moves need a mapped window; the ASSERT aborts the test if it
        // never becomes exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
        // Pointer moves go through the cursor, which ignores a move to where it already is; start
        // every test from the window's corner so the first move over the plot is a real one.
        QTest::mouseMove(&m_host, QPoint(1, 349));
    }

    void TearDown() override {
        // Closes a menu left open, for instance by a failed assertion before menu->close(), so the
        // next test's popup checks find no stale popup.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

    // A move to the start before the press, as a real pointer would make, then a midpoint and an
    // end move with the button held, so the widget sees the drag in progress before the release.
    void drag(double fromWavelength, double toWavelength) {
        QTest::mouseMove(m_overlay, pointAt(fromWavelength));
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, pointAt(fromWavelength));
        QTest::mouseMove(m_overlay, pointAt((fromWavelength + toWavelength) / 2.0));
        QTest::mouseMove(m_overlay, pointAt(toWavelength));
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, pointAt(toWavelength));
    }

    // A drag with Shift held at the press, which marks a continuum window.
    void shiftDrag(double fromWavelength, double toWavelength) {
        QTest::mouseMove(m_overlay, pointAt(fromWavelength));
        // Shift is held at press and release alike; the window is handed over only at release, as
        // the Shift-drag cases check.
        QTest::mousePress(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(fromWavelength));
        QTest::mouseMove(m_overlay, pointAt((fromWavelength + toWavelength) / 2.0));
        QTest::mouseMove(m_overlay, pointAt(toWavelength));
        QTest::mouseRelease(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(toWavelength));
    }

    // A secondary click through the window system, which turns it into a context-menu request.
    void rightClick(QPoint position) {
        // mapTo converts the layer point to host coordinates because the window handle belongs to
        // the host.
        QTest::mouseClick(m_host.windowHandle(), Qt::RightButton, {}, m_overlay->mapTo(&m_host, position));
    }

    // Opens the context menu with a secondary click, as a user does.
    QMenu* openMenu() {
        rightClick(pointAt(6800.0));
        QMenu* menu = nullptr;
        // The menu appears after the window-system click has been processed, so poll until it is
        // the visible active popup; on timeout nullptr is returned and callers ASSERT on it.
        const bool isOpen = QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->isVisible();
        });
        return isOpen ? menu : nullptr;
    }

    static QStringList menuTexts(const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            // Separators become "---", so expected lists also pin where the separators sit.
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        return texts;
    }

    // Exact text match; nullptr when no action has that text, which callers assert against.
    static QAction* menuAction(const QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    // Grabs the host, not the layer, so the white background and the overlay's drawing appear
    // together as on screen.
    QImage screen() { return m_host.grab().toImage(); }

    QWidget m_host;
    HoverOverlayWidget* m_overlay = nullptr;
    Recorded m_recorded;
};

TEST_F(HoverOverlayWidgetTest, PointerPublishesTheWavelengthAndDrawsTheHoverLine) {
    // Created after SetUp's move to the corner, so it counts only emissions caused by this test.
    QSignalSpy published(m_overlay, &HoverOverlayWidget::hoveredWavelengthChanged);
    QTest::mouseMove(m_overlay, pointAt(6500.0));
    ASSERT_EQ(published.count(), 1);
    // The signal carries std::optional<double>; value_or(−1) makes an empty value fail the
    // comparison.
    EXPECT_DOUBLE_EQ(published.last().first().value<std::optional<double>>().value_or(-1.0), 6500.0);
    // Painting follows the move on a later event, so the first pixel check polls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isHoverRed(screen().pixel(200, 100)); }));
    // The line runs from the plot's top to 8 points below its bottom (the minor tick length).
    const QImage image = screen();
    // y 21 is one point inside the top (20); 226 lies within the 8-point extension below the
    // bottom at 220, which ends at 228; 232 is past it. x 230 is a different column from the line
    // at 200.
    EXPECT_TRUE(isHoverRed(image.pixel(200, 21)));
    EXPECT_TRUE(isHoverRed(image.pixel(200, 226)));
    EXPECT_FALSE(isHoverRed(image.pixel(200, 232)));
    EXPECT_FALSE(isHoverRed(image.pixel(230, 100)));

    // x 350 is 50 + 300, the frame's right edge, mapping to 6000 + 1000 = 7000 Å; the edge counts
    // as inside.
    QTest::mouseMove(m_overlay, QPoint(350, 100)); // the right edge
    EXPECT_DOUBLE_EQ(m_overlay->hoveredWavelength().value_or(-1.0), 7000.0);
    // One point further is outside the frame, so the value becomes empty and the signal is
    // published with an empty optional.
    QTest::mouseMove(m_overlay, QPoint(351, 100)); // one point outside
    EXPECT_EQ(m_overlay->hoveredWavelength(), std::nullopt);
    EXPECT_FALSE(published.last().first().value<std::optional<double>>().has_value());
    // Both the old line column and the last inside column (349) must be clear, so no stale line
    // remains.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage after = screen();
        return !isHoverRed(after.pixel(200, 100)) && !isHoverRed(after.pixel(349, 100));
    }));
}

TEST_F(HoverOverlayWidgetTest, DragMarksTheSameRangeInEitherDirectionAndDrawsABand) {
    // Right to left; the stored selection still has lo below hi.
    drag(6600.0, 6300.0);
    const OptionalInterval rightToLeft = m_overlay->selection();
    ASSERT_TRUE(rightToLeft.has_value());
    EXPECT_NEAR(rightToLeft->lo, 6300.0, 1e-9);
    EXPECT_NEAR(rightToLeft->hi, 6600.0, 1e-9);
    // The band is a faint red over the full plot height, and nothing outside it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Row 30 is near the frame's top, away from the pointer's row 100, so this checks that the
        // band spans the plot height.
        const QRgb inside = screen().pixel(pointAt(6450.0).x(), 30);
        return qRed(inside) == 255 && qGreen(inside) < 250 && qGreen(inside) > 200;
    }));
    // 6700 Å is outside 6300..6600, so that pixel stays plain white.
    EXPECT_EQ(screen().pixel(pointAt(6700.0).x(), 30), qRgb(255, 255, 255));

    drag(6300.0, 6600.0);
    // The reverse drag yields an equal interval: direction does not change the result.
    EXPECT_EQ(m_overlay->selection(), rightToLeft);
}

TEST_F(HoverOverlayWidgetTest, AClickLeavesAZeroWidthSelectionAndOnlyTheWindowItems) {
    QTest::mouseMove(m_overlay, pointAt(6500.0));
    // Press and release at one point: a selection exists but with span zero.
    QTest::mouseClick(m_overlay, Qt::LeftButton, {}, pointAt(6500.0));
    ASSERT_TRUE(m_overlay->selection().has_value());
    EXPECT_EQ(m_overlay->selection()->span(), 0.0);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // With a zero-width selection the five range items are left out and the list begins at the
    // separator.
    EXPECT_EQ(menuTexts(menu), (QStringList{QStringLiteral("---"), QStringLiteral("Duplicate in New Tab"),
                                            QStringLiteral("Reset Zoom"), QStringLiteral("Fit Y to Visible"),
                                            QStringLiteral("Back"), QStringLiteral("Forward"),
                                            QStringLiteral("Clear All Annotations")}));
}

TEST_F(HoverOverlayWidgetTest, MenuOfASelectionListsEveryItemInOrderAndRunsOneFromTheKeyboard) {
    drag(6300.0, 6600.0);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Five range items, a separator, then the six items that act on the whole window.
    EXPECT_EQ(menuTexts(menu),
              (QStringList{QStringLiteral("Zoom to Selection"), QStringLiteral("Normalise"),
                           QStringLiteral("Measure Line"), QStringLiteral("Annotate"),
                           QStringLiteral("Open Selection in New Tab"), QStringLiteral("---"),
                           QStringLiteral("Duplicate in New Tab"), QStringLiteral("Reset Zoom"),
                           QStringLiteral("Fit Y to Visible"), QStringLiteral("Back"),
                           QStringLiteral("Forward"), QStringLiteral("Clear All Annotations")}));
    // Down to the first item, Down to "Normalise", Return.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    // The triggered action runs after the key event returns to the event loop, so wait for the
    // record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_recorded.normalised.empty(); }));
    EXPECT_NEAR(m_recorded.normalised.front().lo, 6300.0, 1e-9);
    EXPECT_NEAR(m_recorded.normalised.front().hi, 6600.0, 1e-9);
    // Normalise calls only its own callback; no zoom request accompanies it.
    EXPECT_TRUE(m_recorded.zooms.empty());
    // The selection is dropped once Normalise has used it.
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
}

TEST_F(HoverOverlayWidgetTest, EachMenuItemRunsItsActionAndKeepsOrDropsTheSelection) {
    // Pairs each item with whether the selection survives it; the checks after the click expect
    // one effect matching the text and nothing from any other callback.
    const struct {
        const char* text;
        bool keepsSelection;
    } cases[] = {
        {"Zoom to Selection", false},
        {"Normalise", false},
        {"Measure Line", true},
        {"Annotate", false},
        {"Open Selection in New Tab", false},
        {"Duplicate in New Tab", true},
        {"Reset Zoom", true},
        {"Fit Y to Visible", true},
        {"Back", true},
        {"Forward", true},
        {"Clear All Annotations", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset before each drag so only this item's effects are compared.
        m_recorded = Recorded{};
        drag(6200.0, 6800.0);
        const OptionalInterval marked = m_overlay->selection();
        ASSERT_TRUE(marked.has_value());
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        QAction* action = menuAction(menu, QString::fromUtf8(c.text));
        ASSERT_NE(action, nullptr);
        // Clicks the centre of the item's own geometry, found by text, so the case does not depend
        // on item order.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // Waiting for the popup to close makes sure the action has run before the log is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));

        const QString text = QString::fromUtf8(c.text);
        const std::vector<OptionalInterval> expectedZooms =
            text == u"Zoom to Selection" ? std::vector<OptionalInterval>{marked}
            : text == u"Reset Zoom"      ? std::vector<OptionalInterval>{std::nullopt}
                                         : std::vector<OptionalInterval>{};
        EXPECT_EQ(m_recorded.zooms, expectedZooms);
        EXPECT_EQ(m_recorded.normalised,
                  text == u"Normalise" ? std::vector<Interval>{*marked} : std::vector<Interval>{});
        EXPECT_EQ(m_recorded.measured,
                  text == u"Measure Line" ? std::vector<Interval>{*marked} : std::vector<Interval>{});
        EXPECT_EQ(m_recorded.annotated,
                  text == u"Annotate" ? std::vector<Interval>{*marked} : std::vector<Interval>{});
        EXPECT_EQ(m_recorded.openedInNewTab, text == u"Open Selection in New Tab"
                                                 ? std::vector<Interval>{*marked}
                                                 : std::vector<Interval>{});
        EXPECT_EQ(m_recorded.duplicated, text == u"Duplicate in New Tab" ? 1 : 0);
        EXPECT_EQ(m_recorded.cleared, text == u"Clear All Annotations" ? 1 : 0);
        // The three navigation items send a bare command of their action, with amount and anchor
        // left at their defaults.
        const std::vector<NavigationCommand> expectedNavigations =
            text == u"Fit Y to Visible" ? std::vector{NavigationCommand{NavigationAction::fitY}}
            : text == u"Back"           ? std::vector{NavigationCommand{NavigationAction::back}}
            : text == u"Forward"        ? std::vector{NavigationCommand{NavigationAction::forward}}
                                        : std::vector<NavigationCommand>{};
        EXPECT_EQ(m_recorded.navigations, expectedNavigations);
        // Compared with the selection captured right after the drag.
        EXPECT_EQ(m_overlay->selection(), c.keepsSelection ? marked : std::nullopt);
    }
}

TEST_F(HoverOverlayWidgetTest, ADragThatEndsOutsideThePlotKeepsItsSelectionClampedToTheEdge) {
    // Releases are clamped in x only: x 380 past the right edge 350 gives 7000, x 20 left of 50
    // gives 6000, (200, 260) below the frame keeps x 200 and so 6500, and (395, 340), below the
    // 300-point layer but inside the host, still gives 7000.
    const struct {
        const char* name;
        QPoint releasedAt; // in the layer; the plot rectangle is x 50..350, y 20..220
        Interval expected;
    } cases[] = {
        {"right of the plot", QPoint(380, 100), Interval{6300.0, 7000.0}},
        {"left of the plot", QPoint(20, 100), Interval{6000.0, 6300.0}},
        {"below the plot", QPoint(200, 260), Interval{6300.0, 6500.0}},
        {"below the window, past the right", QPoint(395, 340), Interval{6300.0, 7000.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(m_overlay, pointAt(6300.0));
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, pointAt(6300.0));
        // A move inside the plot first, so the outside release ends a drag that has already begun.
        QTest::mouseMove(m_overlay, pointAt(6600.0));
        QTest::mouseMove(m_overlay, c.releasedAt);
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, c.releasedAt);
        const OptionalInterval selection = m_overlay->selection();
        ASSERT_TRUE(selection.has_value());
        EXPECT_NEAR(selection->lo, c.expected.lo, 1e-9);
        EXPECT_NEAR(selection->hi, c.expected.hi, 1e-9);
        // The band ends at the plot's edge, and the menu offers the range items.
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // A non-zero-width selection puts the range items first in the menu.
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Zoom to Selection"));
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
        // Back to the corner so the next case's first move over the plot is a real one, as in
        // SetUp.
        QTest::mouseMove(&m_host, QPoint(1, 349));
    }
}

TEST_F(HoverOverlayWidgetTest, LeavingTheLayerClearsHoverAndSelection) {
    drag(6300.0, 6600.0);
    ASSERT_TRUE(m_overlay->selection().has_value());
    ASSERT_TRUE(m_overlay->hoveredWavelength().has_value());
    // Started after the drag, so it counts only the emission caused by leaving.
    QSignalSpy published(m_overlay, &HoverOverlayWidget::hoveredWavelengthChanged);
    // y 330 is below the 300-point layer but inside the 350-point host.
    QTest::mouseMove(&m_host, QPoint(200, 330)); // off the layer, still in the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_overlay->hoveredWavelength().has_value(); }));
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    // Leaving publishes one change, to an empty value, and also drops the selection.
    EXPECT_EQ(published.count(), 1);
}

TEST_F(HoverOverlayWidgetTest, VelocityModeHasNoMenuAndNoSelectionButStillHovers) {
    // With the menu disabled a drag leaves no selection and no drag start.
    m_overlay->setContextMenuEnabled(false);
    drag(6300.0, 6600.0);
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    EXPECT_EQ(m_overlay->dragStartValue(), std::nullopt);
    // While the button was held the hover value stayed where the drag began.
    EXPECT_DOUBLE_EQ(m_overlay->hoveredWavelength().value_or(-1.0), 6300.0);
    // Once the button is released, moves update the hover value again.
    QTest::mouseMove(m_overlay, pointAt(6700.0));
    EXPECT_NEAR(m_overlay->hoveredWavelength().value_or(-1.0), 6700.0, 1e-9);
    rightClick(pointAt(6700.0));
    // Let the click's context-menu request be delivered before checking that no popup appeared.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Opening the menu directly also gives nullptr while it is disabled.
    EXPECT_EQ(m_overlay->openContextMenu(), nullptr);
}

TEST_F(HoverOverlayWidgetTest, ADomainWithoutWidthGivesNoValuesAndDrawsNothing) {
    // lo equals hi, so the span is 0 and no wavelength corresponds to a point; hover and selection
    // must both stay empty.
    m_overlay->setXDomain({6500.0, 6500.0});
    QTest::mouseMove(m_overlay, QPoint(200, 100));
    drag(6300.0, 6600.0);
    EXPECT_EQ(m_overlay->hoveredWavelength(), std::nullopt);
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    const QImage image = screen();
    // Every fifth column across the frame's width on row 100 must be plain white: no hover line
    // and no band.
    for (int x = 50; x <= 350; x += 5) {
        ASSERT_EQ(image.pixel(x, 100), qRgb(255, 255, 255)) << "x = " << x;
    }
}

// ---- navigation ----

// A wheel event as the window system delivers it, at a position in the layer.
void sendWheel(QWidget* widget, QPoint position, QPoint angleDelta, Qt::KeyboardModifiers modifiers = {}) {
    // Pixel delta is empty and the phase is NoScrollPhase, so only angleDelta carries the step.
    // sendEvent delivers synchronously, so the caller can read the log right after.
    QWheelEvent event(QPointF(position), QPointF(widget->mapToGlobal(position)), QPoint(), angleDelta,
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

TEST_F(HoverOverlayWidgetTest, WheelStepsOverThePlotBecomeNavigationCommands) {
    using A = NavigationAction;
    // 120 units is one notch. One notch up zooms x by 1.25 about the pointer's wavelength; −30 is
    // a quarter notch down, 1.25^−0.25. Ctrl anchors on the y value: at y 70, (220 − 70)/200 × 2 =
    // 1.5. Shift pans 0.1 per notch with sign opposite to the delta, and a horizontal 240, two
    // notches, pans −0.2.
    const struct {
        const char* name;
        QPoint position;
        QPoint angleDelta;
        Qt::KeyboardModifiers modifiers;
        std::vector<NavigationCommand> expected;
    } cases[] = {
        {"up zooms in about the pointer's wavelength",
         pointAt(6500.0),
         QPoint(0, 120),
         {},
         {{A::zoomX, 1.25, 6500.0, true}}},
        {"a touchpad's quarter notch down",
         pointAt(6200.0),
         QPoint(0, -30),
         {},
         {{A::zoomX, std::pow(1.25, -0.25), 6200.0, true}}},
        {"Ctrl zooms y about the pointer's value",
         pointAt(6500.0, 70),
         QPoint(0, 120),
         Qt::ControlModifier,
         {{A::zoomY, 1.25, 1.5, true}}},
        {"Shift pans",
         pointAt(6500.0),
         QPoint(0, -120),
         Qt::ShiftModifier,
         {{A::panX, 0.1, std::nullopt, true}}},
        {"a horizontal wheel pans",
         pointAt(6500.0),
         QPoint(240, 0),
         {},
         {{A::panX, -0.2, std::nullopt, true}}},
        {"outside the plot rectangle nothing happens", QPoint(200, 260), QPoint(0, 120), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorded = Recorded{};
        // At (200, 260), below the frame's bottom at 220, nothing is recorded, which the size
        // check covers.
        sendWheel(m_overlay, c.position, c.angleDelta, c.modifiers);
        ASSERT_EQ(m_recorded.navigations.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(m_recorded.navigations[i].action, c.expected[i].action);
            EXPECT_NEAR(m_recorded.navigations[i].amount, c.expected[i].amount, 1e-12);
            // Pan commands carry no anchor; matching has_value first avoids dereferencing an empty
            // optional.
            ASSERT_EQ(m_recorded.navigations[i].anchor.has_value(), c.expected[i].anchor.has_value());
            if (c.expected[i].anchor) {
                EXPECT_NEAR(*m_recorded.navigations[i].anchor, *c.expected[i].anchor, 1e-9);
            }
            // Every wheel command is marked continuous.
            EXPECT_TRUE(m_recorded.navigations[i].isContinuous);
        }
    }
}

TEST_F(HoverOverlayWidgetTest, ThePlotTakesFocusByTabOrClickAndShowsAFocusFrame) {
    // Owned by the host and placed in the strip below the layer, so it never overlaps the plot.
    auto* field = new QLineEdit(&m_host);
    field->setGeometry(0, 310, 100, 30);
    field->show();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    // The focus frame is drawn in the layer palette's Highlight colour; column 1, row 150 lies on
    // the layer's left edge, outside the plot frame.
    const QRgb highlight = m_overlay->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(screen().pixel(1, 150), qRgb(255, 255, 255)) << "no frame without focus";

    // Tab moves focus from the field to the layer.
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_overlay->hasFocus(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen().pixel(1, 150) == highlight; }));

    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen().pixel(1, 150) == qRgb(255, 255, 255); }));
    // A click in the plot also takes focus.
    QTest::mouseClick(m_overlay, Qt::LeftButton, {}, pointAt(6500.0));
    EXPECT_TRUE(m_overlay->hasFocus());
    // Backspace in the text field stays the field's: it deletes a character and goes nowhere.
    field->setText(QStringLiteral("ab"));
    field->setFocus();
    m_recorded = Recorded{};
    // Backspace means Back to the focused plot (see the key cases); here the field has focus, so
    // no command may be recorded.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_TRUE(m_recorded.navigations.empty());
}

TEST_F(HoverOverlayWidgetTest, KeysOfTheFocusedPlotBecomeNavigationCommands) {
    using A = NavigationAction;
    // Keys reach the layer only while it has focus.
    m_overlay->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_overlay->hasFocus(); }));
    const struct {
        // + zooms by 1.5 about the pointer's wavelength, 6400 Å. With the pointer at (200, 260),
        // below the frame, − zooms by 1/1.5 with no anchor. Right pans 0.1 and Shift+Left −0.5;
        // Home, Backspace, Alt+Left, Alt+Right and Y send bare commands.
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool pointerOverPlot;
        NavigationCommand expected;
    } cases[] = {
        {"+ about the pointer", Qt::Key_Plus, {}, true, {A::zoomX, 1.5, 6400.0}},
        {"- about the centre when the pointer is away", Qt::Key_Minus, {}, false, {A::zoomX, 1.0 / 1.5}},
        {"Right", Qt::Key_Right, {}, true, {A::panX, 0.1}},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, true, {A::panX, -0.5}},
        {"Home", Qt::Key_Home, {}, true, {A::fullView}},
        {"Backspace", Qt::Key_Backspace, {}, true, {A::back}},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, true, {A::back}},
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier, true, {A::forward}},
        {"Y", Qt::Key_Y, {}, true, {A::fitY}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer is placed per case, so each anchor depends only on that case's position.
        QTest::mouseMove(m_overlay, c.pointerOverPlot ? pointAt(6400.0) : QPoint(200, 260));
        m_recorded = Recorded{};
        QTest::keyClick(m_overlay, c.key, c.modifiers);
        ASSERT_EQ(m_recorded.navigations.size(), 1U);
        const NavigationCommand& actual = m_recorded.navigations.front();
        EXPECT_EQ(actual.action, c.expected.action);
        EXPECT_NEAR(actual.amount, c.expected.amount, 1e-12);
        EXPECT_EQ(actual.anchor.has_value(), c.expected.anchor.has_value());
        if (c.expected.anchor && actual.anchor) {
            EXPECT_NEAR(*actual.anchor, *c.expected.anchor, 1e-9);
        }
        // Key commands are single steps, unlike the continuous wheel and strip-drag commands.
        EXPECT_FALSE(actual.isContinuous);
    }
}

TEST_F(HoverOverlayWidgetTest, EscapeDuringADragCancelsItAndOtherwiseClearsTheSelection) {
    // A drag left open: pressed and moved, not yet released.
    QTest::mouseMove(m_overlay, pointAt(6300.0));
    QTest::mousePress(m_overlay, Qt::LeftButton, {}, pointAt(6300.0));
    QTest::mouseMove(m_overlay, pointAt(6600.0));
    // The selection already exists while the button is held.
    ASSERT_TRUE(m_overlay->selection().has_value());
    QTest::keyClick(m_overlay, Qt::Key_Escape);
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    // The rest of the cancelled drag marks nothing.
    QTest::mouseMove(m_overlay, pointAt(6800.0));
    QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, pointAt(6800.0));
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    // Wait for the repaint; the band's column at row 30 must return to white.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isHoverRed(screen().pixel(pointAt(6450.0).x(), 30)); }));
    EXPECT_EQ(screen().pixel(pointAt(6450.0).x(), 30), qRgb(255, 255, 255)) << "no band left";

    drag(6300.0, 6600.0);
    ASSERT_TRUE(m_overlay->selection().has_value());
    // Without a drag in progress Escape clears the selection and records no navigation command.
    QTest::keyClick(m_overlay, Qt::Key_Escape);
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    EXPECT_TRUE(m_recorded.navigations.empty());
}

// The band 6200..6400 has its centre at 6300 Å, x 140; the plot's middle is y 20 + 200/2 = 120.
// The menu must open within 2 points (Manhattan length) of that spot.
TEST_F(HoverOverlayWidgetTest, MenuKeyAndShiftF10OpenThePlotMenuAtTheSelectionsCentre) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"Menu", Qt::Key_Menu, {}}, {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drag(6200.0, 6400.0);
        // Focus is set after the drag because the keys go to the focused layer.
        m_overlay->setFocus();
        QTest::keyClick(m_overlay, c.key, c.modifiers);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->isVisible();
        }));
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Zoom to Selection"));
        // The menu opens at the band's centre (6300 Å), halfway down the plot.
        const QPoint expected = m_overlay->mapToGlobal(QPoint(pointAt(6300.0).x(), 120));
        EXPECT_LE((menu->pos() - expected).manhattanLength(), 2)
            << menu->pos().x() << "," << menu->pos().y() << " vs " << expected.x() << "," << expected.y();
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    }
}

TEST_F(HoverOverlayWidgetTest, DraggingTheYAxisStripPansYAndMarksNothing) {
    // The strip left of the plot rectangle, 50 points wide; the plot is 200 points high.
    QTest::mouseMove(m_overlay, QPoint(20, 100));
    QTest::mousePress(m_overlay, Qt::LeftButton, {}, QPoint(20, 100));
    QTest::mouseMove(m_overlay, QPoint(20, 130));
    QTest::mouseMove(m_overlay, QPoint(20, 150));
    QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(20, 150));
    // The drag may arrive as several continuous commands, so only their sum is checked: 50 points
    // down out of 200 gives 0.25.
    double total = 0.0;
    for (const NavigationCommand& command : m_recorded.navigations) {
        EXPECT_EQ(command.action, NavigationAction::panY);
        EXPECT_TRUE(command.isContinuous);
        total += command.amount;
    }
    EXPECT_NEAR(total, 0.25, 1e-12) << "down by a quarter of the height shows values a quarter higher";
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    // The strip drag starts no selection either.
    EXPECT_EQ(m_overlay->dragStartValue(), std::nullopt);
}

// ---- measurement ----

TEST_F(HoverOverlayWidgetTest, TheMKeyOfTheFocusedPlotMeasuresTheSelectionAndKeepsIt) {
    // M measures only a non-zero-width selection with no modifier. The case without a selection
    // clicks instead of dragging, leaving a zero-width selection that M does not measure.
    const struct {
        const char* name;
        bool selects;
        Qt::KeyboardModifiers modifiers;
        bool measures;
    } cases[] = {
        {"M with a selection", true, {}, true},
        {"M without a selection", false, {}, false},
        {"Shift+M with a selection", true, Qt::ShiftModifier, false},
        {"Ctrl+M with a selection", true, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorded = Recorded{};
        if (c.selects) {
            drag(6300.0, 6600.0);
        } else {
            QTest::mouseClick(m_overlay, Qt::LeftButton, {}, pointAt(6500.0));
        }
        // Whatever M does, the selection afterwards must equal this one.
        const OptionalInterval before = m_overlay->selection();
        m_overlay->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_overlay->hasFocus(); }));
        QTest::keyClick(m_overlay, Qt::Key_M, c.modifiers);
        EXPECT_EQ(m_recorded.measured, c.measures ? std::vector<Interval>{*before} : std::vector<Interval>{});
        EXPECT_EQ(m_overlay->selection(), before);
        // M never produces a navigation command.
        EXPECT_TRUE(m_recorded.navigations.empty());
    }
}

TEST_F(HoverOverlayWidgetTest, TheFocusedPlotsMKeyWinsOverAWindowShortcutOnlyWhenItMeasures) {
    int windowShortcutRuns = 0;
    // A window-level action bound to the same key competes with the plot's own handling of M.
    auto* windowAction = new QAction(&m_host);
    windowAction->setShortcut(QKeySequence(Qt::Key_M));
    windowAction->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(windowAction, &QAction::triggered, [&] { ++windowShortcutRuns; });
    m_host.addAction(windowAction);
    // Activated so the window's shortcuts can resolve.
    m_host.activateWindow();
    m_overlay->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_overlay->hasFocus(); }));

    drag(6300.0, 6600.0);
    QTest::keyClick(m_overlay, Qt::Key_M);
    EXPECT_EQ(m_recorded.measured.size(), 1U);
    // With a selection the plot takes M and the window action does not fire.
    EXPECT_EQ(windowShortcutRuns, 0);

    // Escape clears the selection, so the next M no longer belongs to the plot.
    QTest::keyClick(m_overlay, Qt::Key_Escape);
    ASSERT_EQ(m_overlay->selection(), std::nullopt);
    QTest::keyClick(m_overlay, Qt::Key_M);
    EXPECT_EQ(m_recorded.measured.size(), 1U);
    EXPECT_EQ(windowShortcutRuns, 1) << "without a selection the key is the window's";
}

TEST_F(HoverOverlayWidgetTest, AShiftDragHandsOverItsWindowAndLeavesTheSelection) {
    // Releasing at x 380 clamps to 7000; a Shift+click has zero width and hands nothing over.
    const struct {
        const char* name;
        QPoint pressedAt;
        QPoint releasedAt; // the plot rectangle is x 50..350
        OptionalInterval expected;
    } cases[] = {
        {"left to right", pointAt(6700.0), pointAt(6900.0), Interval{6700.0, 6900.0}},
        {"right to left", pointAt(6900.0), pointAt(6700.0), Interval{6700.0, 6900.0}},
        {"released right of the plot", pointAt(6800.0), QPoint(380, 100), Interval{6800.0, 7000.0}},
        {"a Shift+click", pointAt(6800.0), pointAt(6800.0), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorded = Recorded{};
        // A plain selection first; the Shift drag must leave it as it was.
        drag(6200.0, 6400.0);
        const OptionalInterval selected = m_overlay->selection();
        ASSERT_TRUE(selected.has_value());
        QTest::mouseMove(m_overlay, c.pressedAt);
        QTest::mousePress(m_overlay, Qt::LeftButton, Qt::ShiftModifier, c.pressedAt);
        // QPoint divided by 2 gives the midpoint between press and release.
        QTest::mouseMove(m_overlay, (c.pressedAt + c.releasedAt) / 2);
        QTest::mouseMove(m_overlay, c.releasedAt);
        EXPECT_TRUE(m_recorded.sidebandWindows.empty()) << "nothing is handed over before the release";
        QTest::mouseRelease(m_overlay, Qt::LeftButton, Qt::ShiftModifier, c.releasedAt);
        ASSERT_EQ(m_recorded.sidebandWindows.size(), c.expected ? 1U : 0U);
        if (c.expected) {
            EXPECT_NEAR(m_recorded.sidebandWindows.front().lo, c.expected->lo, 1e-9);
            EXPECT_NEAR(m_recorded.sidebandWindows.front().hi, c.expected->hi, 1e-9);
        }
        EXPECT_EQ(m_overlay->selection(), selected);
        // After release no sideband drag remains in progress.
        EXPECT_EQ(m_overlay->sidebandDragInProgress(), std::nullopt);
        // A Shift drag triggers neither normalising nor zooming.
        EXPECT_TRUE(m_recorded.normalised.empty() && m_recorded.zooms.empty());
    }
}

TEST_F(HoverOverlayWidgetTest, AShiftDragIsDrawnInTheSidebandTintBesideTheRedSelection) {
    drag(6200.0, 6400.0);
    QTest::mouseMove(m_overlay, pointAt(6900.0));
    QTest::mousePress(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(6900.0));
    QTest::mouseMove(m_overlay, pointAt(6800.0));
    QTest::mouseMove(m_overlay, pointAt(6700.0));
    // 6800 Å lies between the press at 6900 and the pointer at 6700; rows 30 and 210 are both
    // inside the frame's 20..220.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isSidebandTint(screen().pixel(pointAt(6800.0).x(), 30)); }));
    const QImage during = screen();
    EXPECT_TRUE(isSidebandTint(during.pixel(pointAt(6800.0).x(), 210))) << "the full plot height";
    EXPECT_FALSE(isSelectionBandRed(during.pixel(pointAt(6800.0).x(), 30)));
    // 6300 Å is inside the plain selection 6200..6400.
    EXPECT_TRUE(isSelectionBandRed(during.pixel(pointAt(6300.0).x(), 30))) << "the selection is still drawn";
    // 6550 Å lies between the selection's end at 6400 and the Shift band's start at 6700.
    EXPECT_EQ(during.pixel(pointAt(6550.0).x(), 30), qRgb(255, 255, 255)) << "between the two bands";
    // Row 235 is below the frame's bottom at 220, where the band stops.
    EXPECT_EQ(during.pixel(pointAt(6800.0).x(), 235), qRgb(255, 255, 255)) << "below the plot";

    QTest::mouseRelease(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(6700.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isSidebandTint(screen().pixel(pointAt(6800.0).x(), 30)); }));
    EXPECT_EQ(screen().pixel(pointAt(6800.0).x(), 30), qRgb(255, 255, 255))
        << "the chart shades it from now on";
}

TEST_F(HoverOverlayWidgetTest, EscapeCancelsAShiftDragAndKeepsTheSelection) {
    // Escape cancels whether or not Shift is still held.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"Escape with Shift still held", Qt::ShiftModifier}, {"Escape alone", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorded = Recorded{};
        drag(6200.0, 6400.0);
        const OptionalInterval selected = m_overlay->selection();
        QTest::mouseMove(m_overlay, pointAt(6700.0));
        QTest::mousePress(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(6700.0));
        QTest::mouseMove(m_overlay, pointAt(6900.0));
        // Precondition: the Shift drag is in progress before Escape.
        ASSERT_TRUE(m_overlay->sidebandDragInProgress().has_value());
        QTest::keyClick(m_overlay, Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(m_overlay->sidebandDragInProgress(), std::nullopt);
        EXPECT_EQ(m_overlay->selection(), selected);
        // The rest of the cancelled drag marks nothing.
        QTest::mouseMove(m_overlay, pointAt(6950.0));
        QTest::mouseRelease(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(6950.0));
        EXPECT_TRUE(m_recorded.sidebandWindows.empty());
        EXPECT_EQ(m_overlay->selection(), selected);
        // The Shift band must disappear from the screen as well.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return screen().pixel(pointAt(6800.0).x(), 30) == qRgb(255, 255, 255); }));
    }
}

TEST_F(HoverOverlayWidgetTest, VelocityModeHasNoMeasureKeyAndNoShiftDrag) {
    // The selection exists before the menu is disabled, so M has something it could measure.
    drag(6200.0, 6400.0); // a selection made before the switch
    m_overlay->setContextMenuEnabled(false);
    m_overlay->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_overlay->hasFocus(); }));
    // Ignored in this mode even though a selection exists.
    QTest::keyClick(m_overlay, Qt::Key_M);
    QTest::mouseMove(m_overlay, pointAt(6700.0));
    QTest::mousePress(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(6700.0));
    QTest::mouseMove(m_overlay, pointAt(6900.0));
    EXPECT_EQ(m_overlay->sidebandDragInProgress(), std::nullopt);
    QCoreApplication::processEvents();
    // No tint is painted for the Shift drag in this mode.
    EXPECT_FALSE(isSidebandTint(screen().pixel(pointAt(6800.0).x(), 30)));
    QTest::mouseRelease(m_overlay, Qt::LeftButton, Qt::ShiftModifier, pointAt(6900.0));
    // Neither M nor the Shift drag reached a callback.
    EXPECT_TRUE(m_recorded.measured.empty());
    EXPECT_TRUE(m_recorded.sidebandWindows.empty());
}

} // namespace
