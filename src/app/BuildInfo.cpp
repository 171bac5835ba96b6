/*
 * Turns the build macros set in CMake into QStrings on each call.
 */
#include "BuildInfo.h"

namespace halvane {

namespace BuildInfo {
QString bundleIdentifier() {
    return QStringLiteral(HALVANE_BUNDLE_IDENTIFIER);
}
QString version() {
    return QStringLiteral(HALVANE_VERSION);
}
QString buildNumber() {
    return QStringLiteral(HALVANE_BUILD_NUMBER);
}
QString supportUrl() {
    return QStringLiteral(HALVANE_SUPPORT_URL);
}
QString rightsLine() {
    // Decoded as UTF-8 at run time, so characters outside ASCII in the rights line come through
    // intact.
    return QString::fromUtf8(HALVANE_RIGHTS_LINE);
}
} // namespace BuildInfo

} // namespace halvane
