#pragma once

// A plot window's content (sidebar, plot, inspector) on a fresh window state, shown on screen, for
// tests that drive the whole window through real events.

#include "ui/ContentView.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/WindowStateFixture.h"

#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace halvane::windowtest {

class ContentViewFixture : public WindowStateFixture {
protected:
    ContentViewFixture() = default;
    /// Files are read with `reader` instead of the spectrum loader.
    explicit ContentViewFixture(FileReadQueue::Reader reader)
        : m_coordinator(std::move(reader)) {}

    /// Builds the content of a new window state at `size`, shows it and waits until it is exposed.
    void showContentView(QSize size) {
        m_state = makeState();
        m_view = std::make_unique<ContentView>(*m_state, m_coordinator, m_snapshotStore,
                                               [](const PlotWindowSeed&) {});
        m_view->resize(size);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void TearDown() override {
        // The content goes first: it holds on to the state and the coordinator.
        m_view.reset();
        WindowStateFixture::TearDown();
    }

    OpenFileCoordinator m_coordinator;
    PlotWindowSnapshotStore m_snapshotStore;
    std::unique_ptr<PlotWindowState> m_state;
    std::unique_ptr<ContentView> m_view;
};

} // namespace halvane::windowtest
