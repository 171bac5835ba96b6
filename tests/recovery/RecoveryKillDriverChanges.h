#pragma once

#include "session/SessionDocument.h"

#include <QDir>

#include <optional>
#include <random>

namespace halvane {

class HalvaneApplication;

/// Makes one seeded change to the viewer's windows, the `number`th: a chart title, a zoom, the
/// sidebar, the y axis label, or a tab opened, closed or moved to another frame. Returns the session
/// the capture must show afterwards when the change is a field of one tab (foreseen from the capture
/// before it); absent for changes of the windows themselves.
std::optional<SessionDocument> makeSeededChange(HalvaneApplication& viewer, const QDir& folder,
                                                std::mt19937& random, int number);

} // namespace halvane
