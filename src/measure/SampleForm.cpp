/*
 * Implements the arithmetic of affine sample forms. Every loop runs over the first form's weights
 * and indexes the other span or form at the same positions, so those need at least as many
 * entries.
 */
#include "SampleForm.h"

#include <cmath>

namespace halvane {

SampleForm SampleForm::constantOver(std::size_t sampleCount, double value) {
    return SampleForm{value, std::vector<double>(sampleCount, 0.0)};
}

double SampleForm::valueAt(std::span<const double> intensities) const {
    double sum = constant;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i] * intensities[i];
    }
    return sum;
}

double SampleForm::noiseGain() const {
    // This is the root of Σ w_i²; weights {3, 4} give a gain of 5.
    return std::sqrt(weightProduct(*this, *this));
}

void SampleForm::addScaled(const SampleForm& other, double factor) {
    constant += factor * other.constant;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        weights[i] += factor * other.weights[i];
    }
}

SampleForm scaled(const SampleForm& form, double factor) {
    // Starting from a zero form of equal size lets addScaled yield factor times both the constant
    // and the weights.
    SampleForm result = SampleForm::constantOver(form.weights.size(), 0.0);
    result.addScaled(form, factor);
    return result;
}

double weightProduct(const SampleForm& left, const SampleForm& right) {
    double sum = 0.0;
    for (std::size_t i = 0; i < left.weights.size(); ++i) {
        sum += left.weights[i] * right.weights[i];
    }
    return sum;
}

} // namespace halvane
