#pragma once

#include "windows/VerticalSplitLayout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace halvane {

class SplitDividerStrip;

/// Two panes stacked vertically with a draggable divider strip between them. The top pane gets a
/// fraction of the available height (0.4 at first), held within bounds that keep both panes above
/// their minimum heights where the space allows; resizing keeps the fraction, so the panes keep
/// their proportions. The panes are clipped to their heights and take the full width.
class PlotVerticalSplitView : public QWidget {
    Q_OBJECT

public:
    /// Takes ownership of both panes. Minimum heights are in points.
    PlotVerticalSplitView(double minTopHeight, double minBottomHeight, QWidget* top, QWidget* bottom,
                          QWidget* parent = nullptr);
    ~PlotVerticalSplitView() override;

    /// The share of the available height given to the top pane.
    double fraction() const { return m_fraction; }
    /// The top pane's height (points) at the view's current height.
    double currentTopHeight() const;
    QWidget* topPane() const { return m_top; }
    QWidget* bottomPane() const { return m_bottom; }
    /// The strip between the panes (for layout checks and tests).
    QWidget* divider() const;
    /// Whether this view has pushed the resize cursor and not yet popped it.
    bool isDividerCursorPushed() const { return m_isDividerCursorPushed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class SplitDividerStrip;
    void layoutPanes();
    void pushDividerCursor();
    void popDividerCursor();
    void dragDivider(double translationPoints);
    void endDividerDrag();

    double m_minTopHeight;
    double m_minBottomHeight;
    QPointer<QWidget> m_top;
    QPointer<QWidget> m_bottom;
    SplitDividerStrip* m_divider = nullptr;
    double m_fraction = 0.4;
    std::optional<double> m_dragStartHeight;
    bool m_isDividerCursorPushed = false;
};

} // namespace halvane
