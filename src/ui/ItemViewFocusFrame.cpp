/*
 * Gives an item view a focus frame that shows only while the view holds keyboard focus, using a
 * small event filter. The filter object and the QFocusFrame are both children of the view, so they
 * go away with it.
 */
#include "ItemViewFocusFrame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusFrame>

namespace halvane {

namespace {

// Attaches the frame on focus in and detaches it on focus out; a detached QFocusFrame hides itself.
class FocusFrameFollower : public QObject {
public:
    explicit FocusFrameFollower(QAbstractScrollArea* view)
        : QObject(view)
        , m_view(view)
        , m_frame(new QFocusFrame(view)) {
        view->installEventFilter(this);
        // The view may already have focus when this is installed; without this, the frame would
        // wait for the next FocusIn.
        if (view->hasFocus()) {
            m_frame->setWidget(view);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_view) {
            if (event->type() == QEvent::FocusIn) {
                m_frame->setWidget(m_view);
            } else if (event->type() == QEvent::FocusOut) {
                m_frame->setWidget(nullptr);
            }
        }
        // Returns false so the view still receives every event.
        return false;
    }

private:
    QAbstractScrollArea* m_view;
    QFocusFrame* m_frame;
};

} // namespace

void showFocusFrameWhileFocused(QAbstractScrollArea* view) {
    // The follower is owned by view, so no pointer is kept; calling this twice installs two
    // followers.
    new FocusFrameFollower(view);
}

} // namespace halvane
