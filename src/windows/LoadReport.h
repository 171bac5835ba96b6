#pragma once

#include "OpenedFile.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace halvane {

/// What a window says about the files it loaded for the open requests it last reported on: one
/// message per request, however many deliveries the request's files arrive in.
struct LoadReport {
    QSet<OpenRequestID> requestIDs; ///< the requests the report speaks for (0 is never one)
    QStringList failures;           ///< "NAME: description" per file that failed, in load order
    QStringList cancelledFileNames; ///< the names of the files whose loading was cancelled, in order

    bool operator==(const LoadReport&) const = default;
};

/// The report after loading `delivered`: it continues `previous` (its lists first) when the two
/// share a request, so that a request whose files arrive one by one is reported as a whole; it
/// replaces `previous` otherwise, as every new import does.
LoadReport continuedLoadReport(const std::optional<LoadReport>& previous, LoadReport delivered);

/// The window's message for `report`: "Failed to load:\n" and the failures one a line, then one line
/// "Cancelled loading: NAME" per cancelled file; absent when nothing failed or was cancelled.
std::optional<QString> loadReportMessage(const LoadReport& report);

/// The text beside the progress of loads still running: "Loading NAME…", with " and N more" when
/// other files wait too (`pendingFileNames` in order; empty gives an empty text).
QString loadProgressText(const QStringList& pendingFileNames);

} // namespace halvane
