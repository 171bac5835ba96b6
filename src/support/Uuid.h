#pragma once

#include <QUuid>

namespace halvane {

/// A random version-4 UUID. Backed by a fast per-thread generator seeded once from the system's
/// entropy source, so that ids made in quick succession cost no system call each.
QUuid makeRandomUuid();

} // namespace halvane
