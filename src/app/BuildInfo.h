#pragma once

#include <QString>

namespace halvane {

/// Facts about this build, set in CMake.
namespace BuildInfo {
QString bundleIdentifier(); ///< names the per-user storage folder, e.g. org.halvane.Halvane
QString version();          ///< e.g. 0.1.0
QString buildNumber();
QString supportUrl();
QString rightsLine();
} // namespace BuildInfo

} // namespace halvane
