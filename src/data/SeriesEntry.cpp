#include "SeriesEntry.h"

#include "support/Uuid.h"

#include <QFileInfo>

namespace halvane {

SeriesEntry makeSeriesEntry(ParsedData parsed, const QString& filePath, SeriesColor color) {
    const QFileInfo fileInfo(filePath);
    SeriesEntry entry;
    entry.id = makeRandomUuid();
    entry.name = fileInfo.fileName();
    entry.sourceFilePath = fileInfo.absoluteFilePath();
    if (parsed.metadata) {
        entry.targetName = parsed.metadata->targetName;
        entry.observerName = parsed.metadata->observerName;
    }
    entry.headerText = std::move(parsed.headerText);
    entry.sourceFileSha256 = std::move(parsed.fileSha256);
    entry.points = std::make_shared<const PointList>(std::move(parsed.points));
    entry.pointIdBase = parsed.pointIdBase;
    // The display list is either the points themselves or a strictly shorter reduction; when it is
    // the points, share them instead of holding a second copy of every sample.
    if (parsed.displayPoints.size() == entry.points->size()) {
        entry.displayPoints = entry.points;
    } else {
        entry.displayPoints = std::make_shared<const PointList>(std::move(parsed.displayPoints));
    }
    entry.range = parsed.range;
    if (parsed.buckets) {
        entry.buckets = std::make_shared<const std::vector<BucketRange>>(std::move(*parsed.buckets));
    }
    entry.color = color;
    return entry;
}

} // namespace halvane
