#pragma once

#include <QString>

namespace halvane {

/// The user-facing reasons a session file cannot be opened.
namespace session_errors {

/// Anything that is not a whole, well-formed session of a known version.
inline QString damaged() {
    return QStringLiteral("The file is not a Halvane session, or it is damaged.");
}

/// A session written in a format version this build does not know yet.
inline QString newerVersion(long long version) {
    return QStringLiteral("This session was saved by a newer version of Halvane (format version %1). "
                          "Update Halvane to open it.")
        .arg(version);
}

} // namespace session_errors

} // namespace halvane
