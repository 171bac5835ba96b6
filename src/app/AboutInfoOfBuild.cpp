/*
 * Gathers the build facts into the About window's record: version, build number, support address
 * and rights line.
 */
#include "AboutInfoOfBuild.h"

#include "app/BuildInfo.h"

namespace halvane {

AboutInfo aboutInfoOfBuild() {
    return {BuildInfo::version(), BuildInfo::buildNumber(), BuildInfo::supportUrl(), BuildInfo::rightsLine()};
}

} // namespace halvane
