#pragma once

#include <QJsonObject>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <optional>

namespace halvane {

/// The only value a newly opened plot window receives: the key under which the window that asked
/// for it left a snapshot. Two seeds are the same seed exactly when their ids are equal.
struct PlotWindowSeed {
    QUuid id;

    bool operator==(const PlotWindowSeed&) const = default;

    /// The keyed record {"id": "<uuid>"} with the id in its standard text form (36 characters,
    /// lower-case hex digits with hyphens, no braces), and no other key.
    QJsonObject toJson() const;

    /// Reads a record written by toJson(). Requires the key "id" holding a UUID in the standard
    /// 36-character form (either letter case); other keys are ignored. Absent when the key is
    /// missing, is not a text, or is not such a UUID.
    static std::optional<PlotWindowSeed> fromJson(const QJsonObject& record);
};

/// Hash for QHash/QSet, from the id only.
std::size_t qHash(const PlotWindowSeed& seed, std::size_t hashSeed = 0) noexcept;

} // namespace halvane

/// Hash for the standard containers, from the id only.
template <> struct std::hash<halvane::PlotWindowSeed> {
    std::size_t operator()(const halvane::PlotWindowSeed& seed) const noexcept { return qHash(seed); }
};
