/*
 * Drives a PlotVerticalSplitView holding two empty panes with real mouse events sent through the
 * window, checking pane geometry, the stored fraction and the resize cursor it pushes onto the
 * application's override-cursor stack. The view gets a 140-point top minimum and a 390-point
 * bottom minimum, and the 1008-point window leaves 1000 points for the panes beside the 8-point
 * divider. Each test builds a fresh window in SetUp, and TearDown empties the cursor stack so a
 * cursor left pushed cannot carry into the next test.
 */
#include "ui/PlotVerticalSplitView.h"
#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace halvane {
namespace {

int overrideCursorDepth() {
    int depth = 0;
    // Count by popping and pushing back: Qt offers no direct read of the stack depth.
    std::vector<QCursor> popped;
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        popped.push_back(*cursor);
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    // The popped list runs top first, so pushing back from its end restores the bottom entry first
    // and leaves the stack in its old order.
    for (auto it = popped.rbegin(); it != popped.rend(); ++it) {
        QGuiApplication::setOverrideCursor(*it);
    }
    return depth;
}

class PlotVerticalSplitViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The 140 and 390 are the top and bottom minimums that the drag and resize cases below run
        // into.
        m_view = new PlotVerticalSplitView(140, 390, new QWidget, new QWidget);
        layout->addWidget(m_view);
        m_window->resize(300, 1008);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Waiting for the layout to give the view the full height keeps the geometry checks from
        // reading a size from before the first resize.
        WAIT_UNTIL_EQ(m_view->height(), 1008);
        // Parks the pointer inside the top pane, away from the divider, so each test starts with
        // no resize cursor pushed.
        QTest::mouseMove(m_window->windowHandle(), QPoint(150, 5));
    }
    void TearDown() override {
        // The window owns the view through its layout, so resetting it first destroys the view
        // before the stack is emptied.
        m_window.reset();
        while (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
        }
    }

    QPoint dividerCentre() const { return m_view->divider()->geometry().center(); }

    // Press, a half-way move, a final move and release all go through the window, so each event
    // reaches whichever widget is under the pointer, as in a real drag.
    void dragDivider(int dy) {
        QWindow* window = m_window->windowHandle();
        const QPoint start = dividerCentre();
        QTest::mouseMove(window, start);
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        QTest::mouseMove(window, start + QPoint(0, dy / 2));
        QTest::mouseMove(window, start + QPoint(0, dy));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, dy));
    }

    std::unique_ptr<QWidget> m_window;
    PlotVerticalSplitView* m_view = nullptr;
};

TEST_F(PlotVerticalSplitViewTest, StartsWithFourTenthsOfTheAvailableHeightAndAFullWidthStack) {
    // A fraction of 0.4 of the 1000 available points gives a 400-point top pane, the divider fills
    // 400 to 408 and the bottom pane takes the remaining 600.
    EXPECT_DOUBLE_EQ(m_view->fraction(), 0.4);
    EXPECT_EQ(m_view->topPane()->geometry(), QRect(0, 0, 300, 400));
    EXPECT_EQ(m_view->divider()->geometry(), QRect(0, 400, 300, 8));
    EXPECT_EQ(m_view->bottomPane()->geometry(), QRect(0, 408, 300, 600));
}

TEST_F(PlotVerticalSplitViewTest, DraggingMovesTheDividerAndStopsAtTheBounds) {
    struct DragCase {
        const char* name;
        int dy;
        int expectedTop;
    };
    // The cases run in order on one view, so each drag starts where the last ended: 400 + 100 =
    // 500, 500 - 150 = 350, 350 - 700 stops at the 140 minimum, and 140 + 800 = 940 stops at 1000
    // - 390 = 610.
    const DragCase cases[] = {
        {"down 100", 100, 500},
        {"up 150", -150, 350},
        {"far up stops at the top minimum", -700, 140},
        {"far down stops where the bottom keeps its minimum", 800, 610},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        dragDivider(c.dy);
        EXPECT_EQ(m_view->topPane()->height(), c.expectedTop);
        EXPECT_DOUBLE_EQ(m_view->fraction(), c.expectedTop / 1000.0);
        EXPECT_EQ(m_view->bottomPane()->y(), c.expectedTop + 8);
    }
}

TEST_F(PlotVerticalSplitViewTest, ResizingKeepsTheFractionWithinTheBounds) {
    dragDivider(100);
    ASSERT_DOUBLE_EQ(m_view->fraction(), 0.5);
    // With 600 available points, 0.5 would give the top 300, so it shrinks to 600 - 390 = 210.
    // Growing to 2000 points brings back 1000 and 1000, which shows the stored fraction stayed 0.5
    // through the clamp.
    m_window->resize(300, 608);
    WAIT_UNTIL_EQ(m_view->height(), 608);
    EXPECT_EQ(m_view->topPane()->height(), 210) << "the bottom pane keeps its 390-point minimum";
    m_window->resize(300, 2008);
    WAIT_UNTIL_EQ(m_view->height(), 2008);
    EXPECT_EQ(m_view->topPane()->height(), 1000);
    EXPECT_EQ(m_view->bottomPane()->height(), 1000);
}

TEST_F(PlotVerticalSplitViewTest, PushesTheResizeCursorOnceOverTheStripAndPopsItOnLeaving) {
    const int depthBefore = overrideCursorDepth();
    QWindow* window = m_window->windowHandle();
    QTest::mouseMove(window, dividerCentre());
    WAIT_UNTIL(m_view->isDividerCursorPushed());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    // Ten points across and one down from the centre at y 404 is still inside the strip, which
    // runs from 400 to 408.
    QTest::mouseMove(window, dividerCentre() + QPoint(10, 1));
    EXPECT_EQ(overrideCursorDepth(), depthBefore + 1) << "moving within the strip pushes nothing more";

    QTest::mouseMove(window, QPoint(150, 50));
    WAIT_UNTIL(!m_view->isDividerCursorPushed());
    EXPECT_EQ(overrideCursorDepth(), depthBefore);
}

TEST_F(PlotVerticalSplitViewTest, KeepsTheCursorWhileThePointerFollowsTheDividerAndPopsItAfterward) {
    const int depthBefore = overrideCursorDepth();
    // After a 200-point drag the divider sits under the released pointer, so the cursor stays
    // pushed until the pointer moves up into the top pane.
    dragDivider(200);
    EXPECT_TRUE(m_view->isDividerCursorPushed()) << "the strip followed the pointer";
    EXPECT_EQ(overrideCursorDepth(), depthBefore + 1);
    QTest::mouseMove(m_window->windowHandle(), QPoint(150, 50));
    WAIT_UNTIL(!m_view->isDividerCursorPushed());
    EXPECT_EQ(overrideCursorDepth(), depthBefore);
}

TEST_F(PlotVerticalSplitViewTest, PopsTheCursorOnReleaseWhenTheDragEndsAwayFromTheHeldDivider) {
    const int depthBefore = overrideCursorDepth();
    // The top pane stops at 140 while the pointer ends near y 54, outside the divider at 140 to
    // 148, so the release alone has to pop the cursor.
    dragDivider(-350);
    EXPECT_EQ(m_view->topPane()->height(), 140);
    EXPECT_FALSE(m_view->isDividerCursorPushed());
    EXPECT_EQ(overrideCursorDepth(), depthBefore);
}

TEST_F(PlotVerticalSplitViewTest, PopsItsCursorWhenTheViewGoesAway) {
    const int depthBefore = overrideCursorDepth();
    QTest::mouseMove(m_window->windowHandle(), dividerCentre());
    WAIT_UNTIL(m_view->isDividerCursorPushed());
    // The layout drops the deleted view, so TearDown's window reset does not delete it a second
    // time.
    delete m_view;
    EXPECT_EQ(overrideCursorDepth(), depthBefore);
}

} // namespace
} // namespace halvane
