#pragma once

#include <QString>

namespace halvane {

/// What the About window shows about this build.
struct AboutInfo {
    QString version;     ///< the short version text, e.g. "0.1.0"; empty when unknown
    QString buildNumber; ///< e.g. "1"; empty when unknown
    QString supportUrl;  ///< the support page's web address (http or https)
    QString rightsLine;  ///< the one-line copyright notice
};

} // namespace halvane
