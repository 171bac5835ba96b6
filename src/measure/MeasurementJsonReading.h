#pragma once

#include "LineMeasurement.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace halvane {

class JsonFields;

/// `[lo, hi]` with two finite numbers, lo <= hi; absent for anything else.
std::optional<Interval> intervalFromJson(const QJsonValue& value);

/// Reads member `key` of `fields` as an interval (see intervalFromJson) into `out`; an absent member
/// leaves `out` as it is, any other value marks `fields` failed.
void readInterval(JsonFields& fields, QLatin1StringView key, Interval& out);

/// The continuum mode written as `name` by continuumModeName(), or absent.
std::optional<ContinuumMode> continuumModeFromName(const QString& name);

/// The measurement whose members measurementJsonMembers() wrote into `object` (other members are
/// ignored, absent ones keep their defaults). Sideband windows are kept for a sideband continuum
/// only, as they are written; unknown flag names are skipped. The typed rest wavelength and the
/// moment σ are not among those members and stay absent. Absent when a member has the wrong type,
/// a number is not finite, a count is negative, an interval is reversed or a name is unknown.
std::optional<LineMeasurement> measurementFromJson(const QJsonObject& object);

} // namespace halvane
