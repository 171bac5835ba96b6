#include "MeasurementCsvExport.h"

#include "MeasurementTableText.h"

#include "support/AtomicFileWriting.h"

namespace halvane {

Result<Done, QString> exportMeasurementsCsv(const QString& path, std::span<const MeasurementRow> rows) {
    // Like the PNG export, a missing folder is a mistake to report, not one to create.
    const Result<Done, FileWriteError> written =
        writeFileAtomically(path, measurementsCsv(rows), MissingFolders::fail);
    if (!written) {
        return QString(QStringLiteral("Could not export the measurements: ") + written.error().reason);
    }
    return Done{};
}

QString proposedMeasurementsCsvName() {
    return QStringLiteral("Measurements.csv");
}

} // namespace halvane
