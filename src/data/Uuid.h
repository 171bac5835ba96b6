#pragma once

#include <QUuid>

namespace halvane {

/// A random version-4 UUID. Backed by a fast per-thread generator seeded once from the system's
/// entropy source, so that giving every one of millions of samples an id costs no system call each.
QUuid makeRandomUuid();

} // namespace halvane
