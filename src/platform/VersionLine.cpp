/*
 * Builds the version line; a blank part becomes a dash, and other text stays untrimmed.
 */
#include "VersionLine.h"

namespace halvane {

namespace {

QString orDash(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

QString versionLine(const QString& version, const QString& buildNumber) {
    return u"Version " + orDash(version) + u" (" + orDash(buildNumber) + u')';
}

} // namespace halvane
