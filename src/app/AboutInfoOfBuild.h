#pragma once

#include "ui/AboutInfo.h"

namespace halvane {

/// The About window's facts for this build: version, build number, support address and rights
/// line as set in CMake, read at the time of the call.
AboutInfo aboutInfoOfBuild();

} // namespace halvane
