#pragma once

#include <QStringList>

namespace halvane {

/// What a measurement warns about; each flag has a fixed name used in tables, CSV and JSON.
enum class MeasurementFlag : unsigned {
    gap = 1u << 0,        ///< "gap": a run of masked or missing samples wider than 3 median spacings
    continuum = 1u << 1,  ///< "continuum": C ≤ 0 somewhere in the range, so W is undefined
    unresolved = 1u << 2, ///< "unresolved": a side of the line never falls to half its extreme
    fit = 1u << 3,        ///< "fit": the Gaussian fit did not converge or was refused
};

/// A set of MeasurementFlag values.
struct MeasurementFlags {
    unsigned bits = 0;

    bool has(MeasurementFlag flag) const { return (bits & static_cast<unsigned>(flag)) != 0; }
    void set(MeasurementFlag flag) { bits |= static_cast<unsigned>(flag); }
    bool operator==(const MeasurementFlags&) const = default;
};

/// The names of the flags that are set, in the order gap, continuum, unresolved, fit.
QStringList measurementFlagNames(MeasurementFlags flags);

} // namespace halvane
