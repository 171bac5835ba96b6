#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace halvane {

/// A quantity that is affine in the sample intensities: constant + Σ weights_i · f_i. Every direct
/// result of a line measurement is one (or is linearised into one), which is what makes its
/// uncertainty σ·‖weights‖ for independent samples of equal noise σ.
struct SampleForm {
    double constant = 0.0;
    std::vector<double> weights; ///< one per sample of the measurement's LineSamples

    /// A form over `sampleCount` samples that is the constant alone.
    static SampleForm constantOver(std::size_t sampleCount, double value);

    /// constant + Σ weights_i · intensities_i.
    double valueAt(std::span<const double> intensities) const;
    /// ‖weights‖₂: the standard deviation of the value per unit of sample noise.
    double noiseGain() const;

    /// Adds factor · other to this form (same sample count).
    void addScaled(const SampleForm& other, double factor);
};

/// factor · form.
SampleForm scaled(const SampleForm& form, double factor);
/// Σ weights_i · other_i: the covariance of two forms per unit of sample variance.
double weightProduct(const SampleForm& left, const SampleForm& right);

} // namespace halvane
