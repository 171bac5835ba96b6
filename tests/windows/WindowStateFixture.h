#pragma once

// A temporary folder with a catalogue, an annotation storage folder and spectrum files, for tests
// that build plot window states.

#include "windows/PlotWindowState.h"

#include "WindowTestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace halvane::windowtest {

class WindowStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_FALSE(writeFile(m_root, QStringLiteral("catalogue.csv"), smallCatalogue).isEmpty());
    }

    std::unique_ptr<halvane::PlotWindowState> makeState() const {
        return std::make_unique<halvane::PlotWindowState>(storageDirectory(), cataloguePath());
    }
    QString storageDirectory() const { return m_root.filePath(QStringLiteral("support")); }
    QString cataloguePath() const { return m_root.filePath(QStringLiteral("catalogue.csv")); }

    /// Loads `count` new FITS spectra into the window and returns their ids.
    std::vector<QUuid> load(halvane::PlotWindowState& state, int count) {
        std::vector<QUuid> ids;
        for (int i = 0; i < count; ++i) {
            const QString path = writeFile(m_root, QStringLiteral("spectra/s%1.fits").arg(m_filesWritten++),
                                           fitsSpectrum("Vega"));
            auto loaded = state.seriesStore().loadSeries(path);
            EXPECT_TRUE(loaded) << loaded.error().description().toStdString();
            if (loaded) {
                ids.push_back(*loaded);
            }
        }
        return ids;
    }

    QTemporaryDir m_root;
    int m_filesWritten = 0;
};

} // namespace windowtest
