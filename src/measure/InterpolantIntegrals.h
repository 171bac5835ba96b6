#pragma once

#include "LineSamples.h"
#include "SampleForm.h"

#include <cstddef>
#include <vector>

namespace halvane {

/// A corner of the valid samples' linear interpolant over [a, b]: at a sample inside the range, or at a
/// or b, where the value is interpolated between the two enclosing samples.
struct InterpolantNode {
    double wavelength = 0.0; ///< Å
    std::size_t left = 0;    ///< value = (1 − rightWeight)·f[left] + rightWeight·f[right]
    std::size_t right = 0;
    double rightWeight = 0.0;

    double valueAt(std::span<const double> intensities) const {
        return (1.0 - rightWeight) * intensities[left] + rightWeight * intensities[right];
    }
};

/// The interpolant's corners over a range, ascending.
using InterpolantNodes = std::vector<InterpolantNode>;

/// The interpolant's corners from a to b, ascending: a, every valid sample strictly inside, b.
InterpolantNodes interpolantNodes(const LineSamples& samples, const Interval& range);

/// The node's value as a form over the samples.
SampleForm nodeForm(const InterpolantNode& node, std::size_t sampleCount);

/// Adds factor · (the node's value) to `form`, touching only the node's two samples.
void addNodeValue(SampleForm& form, const InterpolantNode& node, double factor);

/// Weights w_m with ∫ₐᵇ g dx = Σ w_m g(t_m) exactly for every g that is straight between the nodes
/// (the trapezoid rule on the nodes).
std::vector<double> trapezoidWeights(const InterpolantNodes& nodes);

/// The exact integrals ∫ₐᵇ uᵏ L(x) dx of the interpolant L, for u = x − pivot, as forms over the samples.
struct InterpolantMoments {
    SampleForm zeroth; ///< ∫ L dx, intensity·Å
    SampleForm first;  ///< ∫ u L dx, intensity·Å²
    SampleForm second; ///< ∫ u² L dx, intensity·Å³
};

/// The interpolant's moments about `pivot`, in `sampleCount` sample weights.
InterpolantMoments interpolantMoments(const InterpolantNodes& nodes, double pivot, std::size_t sampleCount);

} // namespace halvane
