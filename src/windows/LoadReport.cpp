/*
 * Merges the report of each delivery of loaded files into the window's running report, and turns
 * that report into the window's message and its progress text. A delivery either extends the
 * previous report or replaces it, depending on whether the two share a request id.
 */
#include "LoadReport.h"

#include <utility>

namespace halvane {

LoadReport continuedLoadReport(const std::optional<LoadReport>& previous, LoadReport delivered) {
    // Id 0 is dropped first, so it can never be the shared request that makes two deliveries look
    // like one.
    delivered.requestIDs.remove(0);
    if (!previous || !previous->requestIDs.intersects(delivered.requestIDs)) {
        return delivered;
    }
    // The previous report's lists stay in front. For example, failures A then B, followed by a
    // delivery with C, read A, B, C.
    LoadReport continued = *previous;
    continued.requestIDs.unite(delivered.requestIDs);
    continued.failures.append(delivered.failures);
    continued.cancelledFileNames.append(delivered.cancelledFileNames);
    return continued;
}

QString notLocalFileFailure(const QString& name) {
    return name + QStringLiteral(": Is not a local file.");
}

std::optional<QString> loadReportMessage(const LoadReport& report) {
    QStringList lines;
    if (!report.failures.isEmpty()) {
        lines.append(QStringLiteral("Failed to load:\n") + report.failures.join(u'\n'));
    }
    for (const QString& name : report.cancelledFileNames) {
        lines.append(QStringLiteral("Cancelled loading: ") + name);
    }
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    return lines.join(u'\n');
}

QString loadProgressText(const QStringList& pendingFileNames) {
    if (pendingFileNames.isEmpty()) {
        return {};
    }
    // Only the first pending name is spelled out. For example, three pending files give "Loading
    // a.fits and 2 more…".
    QString text = QStringLiteral("Loading ") + pendingFileNames.front();
    if (pendingFileNames.size() > 1) {
        text += QStringLiteral(" and %1 more").arg(pendingFileNames.size() - 1);
    }
    return text + u'\u2026';
}

} // namespace halvane
