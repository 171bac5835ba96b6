#pragma once

#include <QString>

namespace halvane {

/// The About window's version line: "Version " + version + " (" + build + ")", with "-" standing
/// for a version or build number that is missing (empty or only white space).
QString versionLine(const QString& version, const QString& buildNumber);

} // namespace halvane
