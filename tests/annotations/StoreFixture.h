/*
 * Provides a gtest fixture that gives each test a fresh temporary root holding a small catalogue
 * file, plus a storage folder below that root on which ChartSettingsStore instances are built.
 * SetUp writes the catalogue and connects to the process-wide SavedAnnotationsChannel, counting
 * every change message and remembering its sender. TearDown removes that connection, since the
 * lambda captures this fixture and must not run after the fixture is destroyed. Static helpers
 * read lines and lists back from a store by label, by key or by enabled state.
 */
#pragma once

// A temporary storage folder and a small catalogue for ChartSettingsStore tests, plus a counter of
// the messages sent on the process-wide change channel.

#include "annotations/ChartSettingsStore.h"
#include "annotations/LineKey.h"
#include "annotations/SavedAnnotationsChannel.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace halvane {

namespace annotationtest {

// A comment line followed by five data rows, one of them with two wavelengths, all written with
// three decimals.
inline const QByteArray smallCatalogue = "# test catalogue\n"
                                         "H-alpha,6562.801\n"
                                         "H-beta,4861.363\n"
                                         "Na I D,5889.950,5895.924\n"
                                         "He I,5000.000\n"
                                         "[O III],5006.843\n";

class StoreFixture : public ::testing::Test {
public:
    void SetUp() override {
        // Stops before anything is written if the temporary root could not be created.
        ASSERT_TRUE(m_root.isValid());
        writeFile(cataloguePath(), smallCatalogue);
        // The connection handle is kept so that TearDown disconnects exactly this lambda and no
        // other receiver on the shared channel.
        m_channelConnection = QObject::connect(&SavedAnnotationsChannel::instance(),
                                               &SavedAnnotationsChannel::savedAnnotationsDidChange,
                                               [this](ChartSettingsStore* sender) {
                                                   ++m_channelMessages;
                                                   m_lastSender = sender;
                                               });
    }
    void TearDown() override { QObject::disconnect(m_channelConnection); }

    /// The storage folder; it does not exist until a store writes.
    QString storage() const { return m_root.filePath(QStringLiteral("support/org.halvane.Test")); }
    QString cataloguePath() const { return m_root.filePath(QStringLiteral("catalogue.csv")); }
    QString customFile() const { return storage() + QStringLiteral("/custom-spectral-lines.json"); }
    QString listsFile() const { return storage() + QStringLiteral("/annotation-lists.json"); }
    QString rootPath(const QString& name) const { return m_root.filePath(name); }

    // Each call builds a new store on the same storage folder and catalogue, so two stores in one
    // test share the same files.
    std::unique_ptr<ChartSettingsStore> makeStore() const {
        return std::make_unique<ChartSettingsStore>(storage(), cataloguePath());
    }

    // Creates the storage folder first, because a test may write into it before any store has.
    void writeStorageFile(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(storage());
        writeFile(path, bytes);
    }

    // Returns the id of the first line whose label matches, or a default-constructed QUuid when no
    // line has it.
    static QUuid idOf(const ChartSettingsStore& store, const QString& label) {
        for (const SpectralLineEntry& line : store.spectralLines()) {
            if (line.label == label) {
                return line.id;
            }
        }
        return {};
    }
    // Returns the address of an element of what spectralLines() returns, or nullptr when no line
    // has that key.
    static const SpectralLineEntry* lineWithKey(const ChartSettingsStore& store, const QString& key) {
        for (const SpectralLineEntry& line : store.spectralLines()) {
            if (lineKey(line.label, line.wavelengths) == key) {
                return &line;
            }
        }
        return nullptr;
    }
    static QStringList listNames(const ChartSettingsStore& store) {
        QStringList names;
        for (const AnnotationListEntry& list : store.annotationLists()) {
            names.append(list.name);
        }
        return names;
    }
    static QStringList enabledLabels(const ChartSettingsStore& store) {
        QStringList labels;
        for (const SpectralLineEntry& line : store.spectralLines()) {
            if (line.isEnabled) {
                labels.append(line.label);
            }
        }
        return labels;
    }

    // Public, so tests read the message count and the last sender directly; both start fresh for
    // each test.
    int m_channelMessages = 0;
    ChartSettingsStore* m_lastSender = nullptr;

private:
    QTemporaryDir m_root;
    QMetaObject::Connection m_channelConnection;
};

} // namespace annotationtest

} // namespace halvane
