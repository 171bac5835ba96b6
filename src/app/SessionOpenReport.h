#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace halvane {

/// What opening a session found worth telling: the files of its series that could not be opened
/// (missing or unreadable wherever they were looked for) and those whose bytes differ from the ones
/// saved. Everything else was restored.
struct SessionOpenReport {
    QStringList unopenedFiles; ///< as saved (the absolute path), in the session's order
    QStringList changedFiles;  ///< the paths actually read, in the session's order

    bool operator==(const SessionOpenReport&) const = default;
};

/// The one message after opening a session: "These files could not be opened:" and then one path a
/// line, then, after an empty line, "These files have changed since the session was saved:" and
/// those paths; each part only when it lists something. Absent when there is nothing to tell.
std::optional<QString> sessionOpenReportMessage(const SessionOpenReport& report);

} // namespace halvane
