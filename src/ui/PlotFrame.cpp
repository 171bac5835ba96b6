/*
 * Runs one top-level window whose tabs are PlotWindow widgets, added by openTab (a new window from
 * the factory) or adoptTab (a window moved from another frame), and removed by releaseTab (handed
 * back unparented) or closeTab (deleted later). Each insertion, removal and change of the current
 * tab runs refreshTitles, which rebuilds tab texts, tooltips and the frame title, and emits
 * focusStateChanged. The toolbar's inspector action follows the current tab through one connection
 * that refreshInspectorAction moves to that tab's content. Activation and tab switches tell the
 * current content windowBecameActive, but only once it has appeared, and the first close event
 * tells each remaining tab windowAboutToClose.
 */
#include "PlotFrame.h"

#include "ContentView.h"
#include "HalvaneCommands.h"
#include "PlainTextToolTip.h"
#include "PlotWindow.h"
#include "platform/ApplicationIcon.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace halvane {

namespace {

// The widest a tab's text may grow before it is shortened with an ellipsis.
constexpr int maximumTabTextWidthPoints = 260;

// The two titles of the inspector action; its text, its tooltip and its button's accessible name
// always take the same one.
const QString hideInspectorTitle = QStringLiteral("Hide Chart Settings");
const QString showInspectorTitle = QStringLiteral("Show Chart Settings");

// A window outline with its right-hand column filled: the inspector column beside the plot.
QIcon inspectorIcon(const QPalette& palette) {
    // Drawn in the palette's window-text colour, so changeEvent rebuilds the icon whenever the
    // palette changes.
    QPixmap pixmap(QSize(32, 32));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette.color(QPalette::WindowText);
    painter.setPen(QPen(ink, 2.0));
    // The outline covers x 4 to 28 and y 6 to 26; the filled column (x 19 to 27, y 7 to 25) sits
    // inside its right edge and leaves the plot area on the left open.
    painter.drawRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
    painter.fillRect(QRectF(19, 7, 8, 18), ink);
    return QIcon(pixmap);
}

// Each dimension is bounded separately by the primary screen's available area: 1600×1000 on a
// 1440×900 area becomes 1440×900, and on a larger screen it stays. Without a primary screen the
// size is returned unchanged.
QSize clampedToScreen(QSize size) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return size.boundedTo(screen->availableSize());
    }
    return size;
}

// Keeps only URLs that name local files; null mime data or remote URLs give an empty list, which
// the drag handlers treat as a refusal.
QStringList localFiles(const QMimeData* mime) {
    QStringList files;
    if (mime == nullptr) {
        return files;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    return files;
}

} // namespace

PlotFrame::PlotFrame(PlotWindowFactory makeWindow, HalvaneCommands& commands, QWidget* parent)
    : QMainWindow(parent)
    , m_makeWindow(std::move(makeWindow)) {
    // A closed frame deletes itself, which is why openTab's deferred call holds the frame through
    // a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(applicationIcon());
    setAcceptDrops(true);
    resize(clampedToScreen(defaultSizePoints));

    commands.populateMenuBar(menuBar());

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("plotTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Plot Tabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(true);
    m_tabs->setTabBarAutoHide(false);
    m_tabs->tabBar()->setAccessibleName(QStringLiteral("Tabs"));
    m_tabs->tabBar()->setElideMode(Qt::ElideRight);
    m_tabs->tabBar()->setExpanding(false);
    setCentralWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &PlotFrame::handleCurrentChanged);
    // Close buttons go through closeTab, so the content is told before its window is removed and
    // deleted.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (PlotWindow* window = plotWindowAt(index)) {
            closeTab(window);
        }
    });

    auto* toolBar = addToolBar(QStringLiteral("Plot"));
    toolBar->setObjectName(QStringLiteral("plotToolBar"));
    toolBar->setAccessibleName(QStringLiteral("Plot Toolbar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The action starts with the "show" title; refreshInspectorAction at the end of the
    // constructor sets the real title and enabled state.
    m_inspectorAction = toolBar->addAction(inspectorIcon(palette()), showInspectorTitle);
    m_inspectorAction->setObjectName(QStringLiteral("inspectorToggle"));
    // Kept so that refreshInspectorAction can give the button the action's title as its accessible
    // name.
    m_inspectorButton = toolBar->widgetForAction(m_inspectorAction);
    connect(m_inspectorAction, &QAction::triggered, this, [this] {
        if (PlotWindow* window = currentPlotWindow()) {
            ContentView& content = window->content();
            content.setChartSettingsInspectorPresented(!content.isChartSettingsInspectorPresented());
        }
    });
    // With no tabs yet, this disables the action, and refreshTitles gives the frame the plain
    // application title.
    refreshInspectorAction();
    refreshTitles();
}

PlotFrame::~PlotFrame() = default;

PlotWindow* PlotFrame::openTab(const std::optional<PlotWindowSeed>& seed) {
    PlotWindow* window = m_makeWindow(seed);
    insertWindow(window);
    // The content appears once it sits in its frame, on the event loop.
    QPointer<PlotWindow> placed(window);
    QPointer<PlotFrame> self(this);
    QTimer::singleShot(0, this, [placed, self] {
        if (!placed || !self || PlotFrame::frameOf(placed) != self) {
            return;
        }
        placed->appear();
        Q_EMIT self->plotWindowAppeared(placed);
        // Activation is passed on only if this tab is still current in the active frame; earlier
        // calls of tellCurrentItBecameActive skipped the window because it had not appeared yet.
        if (self->isActiveWindow() && self->currentPlotWindow() == placed) {
            self->tellCurrentItBecameActive();
        }
    });
    return window;
}

void PlotFrame::adoptTab(PlotWindow* window) {
    insertWindow(window);
    // A moved window has normally appeared already; one moved before its deferred appearance ran
    // is made to appear here at once.
    if (!window->hasAppeared()) {
        window->appear();
        Q_EMIT plotWindowAppeared(window);
    }
}

void PlotFrame::insertWindow(PlotWindow* window) {
    // The tab starts with an empty text that refreshTitles fills. addTab reparents the window into
    // the tab widget, which is what lets frameOf find this frame.
    const int index = m_tabs->addTab(window, QString());
    m_tabs->setTabToolTip(index, plainTextToolTip(window->windowTitle()));
    connect(window, &QWidget::windowTitleChanged, this, &PlotFrame::refreshTitles);
    connect(window, &PlotWindow::openSeedRequested, this,
            [this](const PlotWindowSeed& seed) { openTab(seed); });
    // Both requests are honoured only while the window is still a tab of this frame.
    connect(&window->content(), &ContentView::requestCloseEmptyWindow, this, [this, window] {
        if (frameOf(window) == this) {
            closeTab(window);
        }
    });
    connect(&window->content(), &ContentView::requestAttachAsTab, this, [this, window] {
        if (frameOf(window) == this) {
            Q_EMIT attachAsTabRequested(window);
        }
    });
    // Selecting the new tab triggers handleCurrentChanged when the current index changes, which
    // moves the inspector connection to the new tab.
    m_tabs->setCurrentIndex(index);
    refreshTitles();
    Q_EMIT focusStateChanged();
}

void PlotFrame::releaseTab(PlotWindow* window) {
    const int index = m_tabs->indexOf(window);
    if (index < 0) {
        return;
    }
    // Cuts every connection from the window and its content to this frame, the inspector
    // connection included, so a window adopted elsewhere no longer reports here; removeTab then
    // changes the current tab, and the inspector connection is made again for the new current tab.
    disconnect(window, nullptr, this, nullptr);
    disconnect(&window->content(), nullptr, this, nullptr);
    m_tabs->removeTab(index);
    // Unparenting takes the window out of this frame's widget tree: the caller owns it now, and
    // frameOf returns null for it until it is inserted again.
    window->setParent(nullptr);
    refreshTitles();
    Q_EMIT focusStateChanged();
    // A frame emptied this way closes, and WA_DeleteOnClose then deletes it.
    if (m_tabs->count() == 0) {
        close();
    }
}

void PlotFrame::closeTab(PlotWindow* window) {
    const int index = m_tabs->indexOf(window);
    if (index < 0) {
        return;
    }
    // The content is told first, while its window is still a connected tab of this frame.
    window->content().windowAboutToClose();
    disconnect(window, nullptr, this, nullptr);
    disconnect(&window->content(), nullptr, this, nullptr);
    m_tabs->removeTab(index);
    // Deferred deletion: this call may come from a signal of the window's own content
    // (requestCloseEmptyWindow), which is still being emitted.
    window->deleteLater();
    refreshTitles();
    Q_EMIT focusStateChanged();
    if (m_tabs->count() == 0) {
        close();
    }
}

PlotWindow* PlotFrame::currentPlotWindow() const {
    // Null when there are no tabs or the current page is not a PlotWindow.
    return qobject_cast<PlotWindow*>(m_tabs->currentWidget());
}

int PlotFrame::tabCount() const {
    return m_tabs->count();
}

PlotWindow* PlotFrame::plotWindowAt(int index) const {
    return qobject_cast<PlotWindow*>(m_tabs->widget(index));
}

// Walks up through all ancestors because the tab widget keeps its pages inside an inner stacked
// widget, so the frame is not the window's direct parent. A null window or one without a frame
// ancestor gives null.
PlotFrame* PlotFrame::frameOf(const PlotWindow* window) {
    for (QWidget* ancestor = window != nullptr ? window->parentWidget() : nullptr; ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* frame = qobject_cast<PlotFrame*>(ancestor)) {
            return frame;
        }
    }
    return nullptr;
}

void PlotFrame::handleCurrentChanged() {
    refreshTitles();
    refreshInspectorAction();
    if (isActiveWindow()) {
        tellCurrentItBecameActive();
    }
    Q_EMIT focusStateChanged();
}

void PlotFrame::tellCurrentItBecameActive() {
    PlotWindow* window = currentPlotWindow();
    // A window that has not appeared is skipped; openTab's deferred call passes activation on once
    // the window has appeared.
    if (window != nullptr && window->hasAppeared()) {
        window->content().windowBecameActive(this);
    }
}

void PlotFrame::refreshTitles() {
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (const PlotWindow* window = plotWindowAt(index)) {
            // Long titles are shortened to a tab's width (the tooltip keeps the whole title), and tab
            // texts are plain: an ampersand from a file name must not become a mnemonic.
            QString text = m_tabs->tabBar()->fontMetrics().elidedText(window->windowTitle(), Qt::ElideRight,
                                                                      maximumTabTextWidthPoints);
            // The title is cut to 260 points in the tab bar's font before ampersands are doubled,
            // so the extra characters do not count toward the width; "Notes & data.fits" shows as
            // typed instead of underlining the "d".
            m_tabs->setTabText(index, text.replace(u'&', QStringLiteral("&&")));
            m_tabs->setTabToolTip(index, plainTextToolTip(window->windowTitle()));
        }
    }
    const PlotWindow* current = currentPlotWindow();
    // Without tabs the frame takes the application name as its title.
    setWindowTitle(current != nullptr ? current->windowTitle() : QStringLiteral("Halvane"));
}

void PlotFrame::refreshInspectorAction() {
    // Only one connection at a time: the previous tab's is dropped first, so a change in a
    // background tab cannot retitle the action.
    disconnect(m_inspectorConnection);
    PlotWindow* window = currentPlotWindow();
    m_inspectorAction->setEnabled(window != nullptr);
    const bool isPresented = window != nullptr && window->content().isChartSettingsInspectorPresented();
    const QString title = isPresented ? hideInspectorTitle : showInspectorTitle;
    m_inspectorAction->setText(title);
    m_inspectorAction->setToolTip(title);
    if (m_inspectorButton != nullptr) {
        m_inspectorButton->setAccessibleName(title);
    }
    if (window != nullptr) {
        // The content's own change signal calls this method again, so the title flips whether the
        // inspector is toggled by this action or from elsewhere.
        m_inspectorConnection =
            connect(&window->content(), &ContentView::chartSettingsInspectorPresentedChanged, this,
                    &PlotFrame::refreshInspectorAction);
    }
}

void PlotFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Activating the frame makes its current tab the focused plot window; deactivating only
    // reports the change.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            tellCurrentItBecameActive();
        }
        Q_EMIT focusStateChanged();
    } else if (event->type() == QEvent::PaletteChange && m_inspectorAction != nullptr) {
        // The null check skips palette changes that arrive before the constructor has made the
        // action.
        m_inspectorAction->setIcon(inspectorIcon(palette()));
    }
}

void PlotFrame::closeEvent(QCloseEvent* event) {
    // The flag makes the notices and the closing signal happen once even if close events repeat;
    // the event is always accepted.
    if (!m_isClosing) {
        m_isClosing = true;
        for (int index = 0; index < m_tabs->count(); ++index) {
            if (PlotWindow* window = plotWindowAt(index)) {
                window->content().windowAboutToClose();
            }
        }
        Q_EMIT closing(this);
    }
    event->accept();
}

void PlotFrame::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only when it carries at least one local file and there is a tab to
    // receive it.
    if (!localFiles(event->mimeData()).isEmpty() && currentPlotWindow() != nullptr) {
        event->acceptProposedAction();
    }
}

void PlotFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty() && currentPlotWindow() != nullptr) {
        event->acceptProposedAction();
    }
}

void PlotFrame::dropEvent(QDropEvent* event) {
    // The drop itself checks only that URLs are present and passes the whole URL list to the
    // current tab's content.
    PlotWindow* window = currentPlotWindow();
    if (window == nullptr || event->mimeData() == nullptr || !event->mimeData()->hasUrls()) {
        return;
    }
    event->acceptProposedAction();
    window->content().handleDroppedFiles(event->mimeData()->urls());
}

} // namespace halvane
