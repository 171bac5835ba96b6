#include "PlotWindow.h"

#include "ContentView.h"
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/PlotWindowState.h"

#include <QPointer>
#include <QVBoxLayout>

namespace halvane {

PlotWindow::PlotWindow(std::optional<PlotWindowSeed> seed, const QString& annotationStorageDirectory,
                       OpenFileCoordinator& coordinator, PlotWindowSnapshotStore& snapshotStore,
                       QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<PlotWindowState>(annotationStorageDirectory))
    , m_seeding(std::move(seed)) {
    // The snapshot is taken before the content exists, so the first thing it shows is the copy.
    m_seeding.applyOnce(snapshotStore, *m_state);

    QPointer<PlotWindow> self(this);
    m_content = new ContentView(*m_state, coordinator, snapshotStore, [self](const PlotWindowSeed& newSeed) {
        if (self) {
            Q_EMIT self->openSeedRequested(newSeed);
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    setWindowTitle(m_content->windowTitle());
    connect(m_content, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

PlotWindow::~PlotWindow() {
    // The content refers to the state, so it goes first.
    delete m_content;
    m_content = nullptr;
}

void PlotWindow::appear() {
    if (m_hasAppeared) {
        return;
    }
    m_hasAppeared = true;
    m_content->contentAppeared();
}

} // namespace halvane
