/*
 * Builds the single after-open message from a SessionOpenReport. Each non-empty list becomes a
 * heading followed by one path per line, and the two parts are separated by an empty line. nullopt
 * means there is nothing to show.
 */
#include "SessionOpenReport.h"

namespace halvane {

std::optional<QString> sessionOpenReportMessage(const SessionOpenReport& report) {
    QStringList parts;
    if (!report.unopenedFiles.isEmpty()) {
        parts.append(QStringLiteral("These files could not be opened:\n") + report.unopenedFiles.join(u'\n'));
    }
    if (!report.changedFiles.isEmpty()) {
        parts.append(QStringLiteral("These files have changed since the session was saved:\n") +
                     report.changedFiles.join(u'\n'));
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace halvane
