/*
 * Lays out two panes and a divider strip by hand from one stored fraction: layoutPanes takes the
 * pane heights from topPaneHeight and bottomPaneHeight at the view's current height and places top
 * pane, strip and bottom pane at full width. SplitDividerStrip, a child of the view, turns a
 * left-button drag into dragDivider calls that carry the distance from the press. The view notes
 * the top height at the drag's first move and takes the new fraction from fractionAfterDividerDrag
 * within splitPaneBounds. The resize cursor is an application-wide override, so one flag records
 * whether this view has pushed it, and hiding or destroying the view pops it.
 */
#include "PlotVerticalSplitView.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace halvane {

/// The 8-point strip between the panes: draws the 1-point divider line, owns the resize cursor
/// while the pointer is over it and turns vertical drags into new fractions.
class SplitDividerStrip : public QWidget {
public:
    explicit SplitDividerStrip(PlotVerticalSplitView* view)
        : QWidget(view)
        , m_view(view) {
        setAccessibleName(QStringLiteral("Divider"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The faintest label colour: the text colour at a quarter of its strength.
        QColor lineColor = palette().color(QPalette::WindowText);
        lineColor.setAlphaF(0.25F);
        // The line sits at the strip's vertical middle: y 4 in an 8-point strip.
        const int lineY = height() / 2;
        painter.fillRect(QRect(0, lineY, width(), 1), lineColor);
    }
    // pushDividerCursor ignores repeats, so entering again while already pushed changes nothing.
    void enterEvent(QEnterEvent*) override { m_view->pushDividerCursor(); }
    void leaveEvent(QEvent*) override {
        // While a drag holds the pointer the cursor stays until the button is released.
        if (!m_pressGlobalY) {
            m_view->popDividerCursor();
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            // The optional doubles as the dragging flag that leaveEvent and mouseMoveEvent test.
            m_pressGlobalY = event->globalPosition().y();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Global positions: the strip itself moves while it is dragged.
        if (m_pressGlobalY && (event->buttons() & Qt::LeftButton)) {
            // Press at global y 500 and move to 530: a translation of +30. Each move measures from
            // the press, and the view from the top height it noted at the first move, so the steps
            // do not add up twice.
            m_view->dragDivider(event->globalPosition().y() - *m_pressGlobalY);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !m_pressGlobalY) {
            return;
        }
        // Ends the drag; if the pointer left the strip during it, the cursor that leaveEvent kept
        // is popped here.
        m_pressGlobalY.reset();
        m_view->endDividerDrag();
        if (!rect().contains(event->position().toPoint())) {
            m_view->popDividerCursor();
        }
    }

private:
    PlotVerticalSplitView* m_view;
    std::optional<double> m_pressGlobalY;
};

// Both panes are reparented to the view and held by QPointer, so a pane deleted elsewhere is
// skipped by layout and size hints.
PlotVerticalSplitView::PlotVerticalSplitView(double minTopHeight, double minBottomHeight, QWidget* top,
                                             QWidget* bottom, QWidget* parent)
    : QWidget(parent)
    , m_minTopHeight(minTopHeight)
    , m_minBottomHeight(minBottomHeight)
    , m_top(top)
    , m_bottom(bottom)
    , m_divider(new SplitDividerStrip(this)) {
    if (m_top) {
        m_top->setParent(this);
    }
    if (m_bottom) {
        m_bottom->setParent(this);
    }
    layoutPanes();
}

PlotVerticalSplitView::~PlotVerticalSplitView() {
    // The override cursor belongs to the whole application; a view destroyed while hovering would
    // otherwise leave the resize cursor behind.
    popDividerCursor();
}

QWidget* PlotVerticalSplitView::divider() const {
    return m_divider;
}

double PlotVerticalSplitView::currentTopHeight() const {
    return topPaneHeight(height(), m_minTopHeight, m_minBottomHeight, m_fraction);
}

QSize PlotVerticalSplitView::sizeHint() const {
    const QSize topHint = m_top ? m_top->sizeHint() : QSize();
    const QSize bottomHint = m_bottom ? m_bottom->sizeHint() : QSize();
    // Each pane asks for at least its minimum, rounded up: minimums 120.5 and 200 with pane hints
    // 100 and 250 give 121 + strip + 250.
    const int topHeight = std::max(topHint.height(), int(std::ceil(m_minTopHeight)));
    const int bottomHeight = std::max(bottomHint.height(), int(std::ceil(m_minBottomHeight)));
    return {std::max(topHint.width(), bottomHint.width()),
            topHeight + int(splitDividerStripHeightPoints) + bottomHeight};
}

QSize PlotVerticalSplitView::minimumSizeHint() const {
    // The panes are squeezed rather than refused when the space is short.
    const QSize topMinimum = m_top ? m_top->minimumSizeHint() : QSize();
    const QSize bottomMinimum = m_bottom ? m_bottom->minimumSizeHint() : QSize();
    return {std::max(topMinimum.width(), bottomMinimum.width()), 0};
}

void PlotVerticalSplitView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanes();
}

void PlotVerticalSplitView::hideEvent(QHideEvent* event) {
    // A cursor pushed while hovering is popped once the view is hidden.
    popDividerCursor();
    QWidget::hideEvent(event);
}

void PlotVerticalSplitView::layoutPanes() {
    const double totalHeight = height();
    // The top height is rounded once; the strip starts at that integer and the bottom pane right
    // after the strip, so all three touch without gaps.
    const int topHeight = int(std::lround(currentTopHeight()));
    const int bottomHeight = int(std::lround(bottomPaneHeight(totalHeight, topHeight)));
    const int stripHeight = int(splitDividerStripHeightPoints);
    if (m_top) {
        m_top->setGeometry(0, 0, width(), topHeight);
    }
    m_divider->setGeometry(0, topHeight, width(), stripHeight);
    if (m_bottom) {
        m_bottom->setGeometry(0, topHeight + stripHeight, width(), bottomHeight);
    }
}

void PlotVerticalSplitView::pushDividerCursor() {
    // Only one push per view, so one pop always balances it on the application's cursor stack.
    if (m_isDividerCursorPushed) {
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(Qt::SizeVerCursor));
    m_isDividerCursorPushed = true;
}

void PlotVerticalSplitView::popDividerCursor() {
    if (!m_isDividerCursorPushed) {
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    m_isDividerCursorPushed = false;
}

void PlotVerticalSplitView::dragDivider(double translationPoints) {
    // The top height at the drag's first move is the base for every later move until
    // endDividerDrag clears it on release.
    if (!m_dragStartHeight) {
        m_dragStartHeight = currentTopHeight();
    }
    const SplitPaneBounds bounds = splitPaneBounds(height(), m_minTopHeight, m_minBottomHeight);
    const DraggedFraction dragged = fractionAfterDividerDrag(bounds, *m_dragStartHeight, translationPoints);
    // When the rules give no value, the fraction and the layout stay as they were.
    if (dragged.hasValue) {
        m_fraction = dragged.fraction;
        layoutPanes();
    }
}

void PlotVerticalSplitView::endDividerDrag() {
    m_dragStartHeight.reset();
}

} // namespace halvane
