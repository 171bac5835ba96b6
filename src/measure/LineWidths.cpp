/*
 * Measures line widths from residual samples. lineMoments gives the centroid offset and
 * second-moment σ from the flux and the moments about a pivot, leaving each absent where it is
 * undefined. extremeNode finds the node where sign·residual peaks, and directFwhm walks out from
 * that node to the half-height crossings on both sides.
 */
#include "LineWidths.h"

#include <cmath>

namespace halvane {

LineMoments lineMoments(double flux, double firstMoment, double secondMoment) {
    LineMoments moments;
    if (flux == 0.0 || !std::isfinite(flux)) {
        return moments;
    }
    const double offset = firstMoment / flux;
    if (!std::isfinite(offset)) {
        return moments;
    }
    moments.centroidOffset = offset;
    // Example: flux 2 with moments 2 and 6 gives offset 1 and variance 3 − 1 = 2, so σ ≈ 1.414.
    const double variance = secondMoment / flux - offset * offset;
    if (variance > 0.0 && std::isfinite(variance)) {
        moments.sigma = std::sqrt(variance);
    }
    return moments;
}

std::size_t extremeNode(std::span<const double> residuals, double sign) {
    std::size_t best = 0;
    for (std::size_t m = 1; m < residuals.size(); ++m) {
        if (sign * residuals[m] > sign * residuals[best]) {
            best = m;
        }
    }
    return best;
}

DirectWidth directFwhm(std::span<const double> wavelengths, std::span<const double> residuals, double sign,
                       std::size_t peak) {
    const double half = 0.5 * sign * residuals[peak];
    // The negated test also catches a NaN peak.
    if (!(half > 0.0)) {
        return {std::nullopt, true};
    }
    auto height = [&](std::size_t m) { return sign * residuals[m]; };
    // Where the straight piece from node `outer` (at or below half) to node `inner` (above) meets half.
    auto crossing = [&](std::size_t outer, std::size_t inner) {
        // Heights 1 and 3 with half 2 give a fraction of 0.5, the midpoint between the two nodes.
        const double fraction = (half - height(outer)) / (height(inner) - height(outer));
        return wavelengths[outer] + fraction * (wavelengths[inner] - wavelengths[outer]);
    };
    std::optional<double> left;
    // m-- > 0 visits peak−1 down to 0 and stops without wrapping the unsigned index.
    for (std::size_t m = peak; m-- > 0;) {
        if (height(m) <= half) {
            left = crossing(m, m + 1);
            break;
        }
    }
    std::optional<double> right;
    for (std::size_t m = peak + 1; m < residuals.size(); ++m) {
        if (height(m) <= half) {
            right = crossing(m, m - 1);
            break;
        }
    }
    if (!left || !right) {
        return {std::nullopt, true};
    }
    return {*right - *left, false};
}

} // namespace halvane
