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

/// An item of a drop that is not a local file (a web address): it cannot be loaded, so it is one of
/// the drop's failures, listed at its place among the files that the same delivery loads.
struct NotLocalDropItem {
    QString name;              ///< the item as the user knows it: its address as displayed
    qsizetype filesBefore = 0; ///< how many of the files loaded by the same delivery come before it

    bool operator==(const NotLocalDropItem&) const = default;
};

/// The failure line of a dropped item that is not a local file: "NAME: Is not a local file.", in
/// the style of the lines of files that failed to load.
QString notLocalFileFailure(const QString& name);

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
