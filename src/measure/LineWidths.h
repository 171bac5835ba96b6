#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace halvane {

/// FWHM = 2·√(2 ln 2)·σ for a Gaussian.
inline constexpr double gaussianFwhmPerSigma = 2.354820;

/// The centroid and second-moment width of a residual r from its moments about a pivot.
struct LineMoments {
    std::optional<double> centroidOffset; ///< ∫ u r dx / ∫ r dx, Å from the pivot; absent for F = 0
    std::optional<double> sigma;          ///< √(∫ u² r dx / F − offset²), Å; absent unless positive
};

/// The moments from F = ∫ r dx, ∫ u r dx and ∫ u² r dx (u = x − pivot).
LineMoments lineMoments(double flux, double firstMoment, double secondMoment);

/// The width at half the extreme of a line.
struct DirectWidth {
    std::optional<double> fwhm; ///< Å; absent when unresolved
    bool unresolved = false;    ///< a side never falls to half the extreme inside the range
};

/// The node (first of equals) where sign·residual is largest.
std::size_t extremeNode(std::span<const double> residuals, double sign);

/// The full width at half of sign·residual's extreme at `peak`, walking outwards from it over the
/// interpolant's nodes and interpolating each crossing linearly between two nodes.
DirectWidth directFwhm(std::span<const double> wavelengths, std::span<const double> residuals, double sign,
                       std::size_t peak);

} // namespace halvane
