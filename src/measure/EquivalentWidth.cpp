/*
 * Computes an equivalent width as a trapezoid sum over interpolant nodes, dividing each node's
 * value by the straight continuum there, and returns it linearised in the samples. The gradient
 * first collects each node's direct weight, then adds the continuum's offset and slope forms, each
 * scaled by the width's derivative with respect to that continuum coefficient.
 */
#include "EquivalentWidth.h"

#include "LineUncertainties.h"

namespace halvane {

std::optional<SampleForm> equivalentWidthForm(const InterpolantNodes& nodes,
                                              const ContinuumEstimate& continuum,
                                              std::span<const double> intensities) {
    const ContinuumLine& line = continuum.line;
    // C is straight, so it is positive over [a, b] exactly when it is at both ends.
    if (!(line.at(nodes.front().wavelength) > 0.0) || !(line.at(nodes.back().wavelength) > 0.0)) {
        return std::nullopt;
    }
    const std::vector<double> trapezoid = trapezoidWeights(nodes);
    double width = 0.0;
    SampleForm gradient = SampleForm::constantOver(intensities.size(), 0.0);
    double perOffset = 0.0; // ∂W/∂c0
    double perSlope = 0.0;  // ∂W/∂c1
    for (std::size_t m = 0; m < nodes.size(); ++m) {
        const double continuumHere = line.at(nodes[m].wavelength);
        const double value = nodes[m].valueAt(intensities);
        width += trapezoid[m] * (1.0 - value / continuumHere);
        addNodeValue(gradient, nodes[m], -trapezoid[m] / continuumHere);
        // The derivative at node m is trapezoid·f/C²; the slope term also multiplies it by the
        // node's distance from the continuum's pivot.
        const double perContinuum = trapezoid[m] * value / (continuumHere * continuumHere);
        perOffset += perContinuum;
        perSlope += perContinuum * (nodes[m].wavelength - line.pivot);
    }
    gradient.addScaled(continuum.offset, perOffset);
    gradient.addScaled(continuum.slope, perSlope);
    return linearisedAt(width, std::move(gradient.weights), intensities);
}

} // namespace halvane
