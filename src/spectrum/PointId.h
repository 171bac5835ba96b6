#pragma once

#include <QUuid>

#include <cstddef>

namespace halvane {

/// The id of the point at `index` of a series whose point list has the random version-4 id `base`:
/// the 122 random bits of the base plus the index (modulo 2^122), with the version and variant bits
/// of the base kept. Ids of one series are therefore all distinct, ids of two series collide only
/// when their bases lie within a series length of each other (a chance of about 2^-100 for
/// millions of samples), and the same point always gets the same id.
QUuid derivedPointId(const QUuid& base, std::size_t index);

} // namespace halvane
