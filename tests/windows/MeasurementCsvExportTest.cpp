/*
 * Tests exportMeasurementsCsv. It must write exactly the bytes measurementsCsv produces and
 * replace an existing file. On failure it must return a message that starts with a fixed prefix
 * followed by a reason.
 */
#include "windows/MeasurementCsvExport.h"
#include "windows/MeasurementTableText.h"

#include "MeasurementRowSamples.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace halvane;

namespace {

// EXPECT is used instead of ASSERT because gtest's ASSERT cannot return from a non-void function.
// A failed open yields empty bytes, which the caller's comparison catches.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

TEST(MeasurementCsvExport, WritesTheTableReplacingAnEarlierFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("lines.csv"));
    const std::vector<MeasurementRow> first{windowtest::fullMeasurementRow()};
    ASSERT_TRUE(exportMeasurementsCsv(path, first));
    EXPECT_EQ(contentsOf(path), measurementsCsv(first));

    // A second export to the same path must leave only the new table, not append it.
    const std::vector<MeasurementRow> second{windowtest::sparseMeasurementRow(),
                                             windowtest::fullMeasurementRow()};
    ASSERT_TRUE(exportMeasurementsCsv(path, second));
    EXPECT_EQ(contentsOf(path), measurementsCsv(second));
}

TEST(MeasurementCsvExport, SaysWhyAFileCouldNotBeWritten) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a missing folder", folder.filePath(QStringLiteral("missing/lines.csv"))},
        {"a folder in the way", folder.path()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Result<Done, QString> written = exportMeasurementsCsv(testCase.path, {});
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().startsWith(QStringLiteral("Could not export the measurements: ")))
            << written.error().toStdString();
        // Some reason must follow the prefix.
        EXPECT_GT(written.error().size(), QStringLiteral("Could not export the measurements: ").size());
    }
    // A failed export must not create the missing folder.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing"))));
}
