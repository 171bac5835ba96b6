#include "InterpolantIntegrals.h"

#include <array>

namespace halvane {

namespace {

InterpolantNode nodeBetween(const LineSamples& samples, std::size_t left, double wavelength) {
    const auto& x = samples.wavelengths;
    if (x[left] == wavelength) {
        return {wavelength, left, left, 0.0};
    }
    const std::size_t right = left + 1;
    return {wavelength, left, right, (wavelength - x[left]) / (x[right] - x[left])};
}

} // namespace

InterpolantNodes interpolantNodes(const LineSamples& samples, const Interval& range) {
    InterpolantNodes nodes;
    nodes.reserve(samples.rangeLast - samples.rangeFirst + 1);
    nodes.push_back(nodeBetween(samples, samples.rangeFirst, range.lo));
    for (std::size_t i = samples.rangeFirst + 1; i < samples.rangeLast; ++i) {
        nodes.push_back({samples.wavelengths[i], i, i, 0.0});
    }
    const std::size_t last = samples.rangeLast;
    nodes.push_back(samples.wavelengths[last] == range.hi ? nodeBetween(samples, last, range.hi)
                                                          : nodeBetween(samples, last - 1, range.hi));
    return nodes;
}

SampleForm nodeForm(const InterpolantNode& node, std::size_t sampleCount) {
    SampleForm form = SampleForm::constantOver(sampleCount, 0.0);
    addNodeValue(form, node, 1.0);
    return form;
}

void addNodeValue(SampleForm& form, const InterpolantNode& node, double factor) {
    form.weights[node.left] += factor * (1.0 - node.rightWeight);
    form.weights[node.right] += factor * node.rightWeight;
}

std::vector<double> trapezoidWeights(const InterpolantNodes& nodes) {
    std::vector<double> weights(nodes.size(), 0.0);
    for (std::size_t m = 0; m + 1 < nodes.size(); ++m) {
        const double half = 0.5 * (nodes[m + 1].wavelength - nodes[m].wavelength);
        weights[m] += half;
        weights[m + 1] += half;
    }
    return weights;
}

InterpolantMoments interpolantMoments(const InterpolantNodes& nodes, double pivot, std::size_t sampleCount) {
    // On a piece from t0 to t1 (h = t1 − t0) the interpolant is v0·φ0 + v1·φ1 with the hat functions
    // φ0 = (t1 − x)/h and φ1 = (x − t0)/h, whose moments are closed forms in u0 = t0 − pivot and
    // u1 = t1 − pivot; working about the pivot keeps the second moment free of cancellation.
    // A node's three coefficients are its share of the piece on its left, then of the one on its
    // right, gathered as the walk passes so that no array per node is needed.
    InterpolantMoments moments{SampleForm::constantOver(sampleCount, 0.0),
                               SampleForm::constantOver(sampleCount, 0.0),
                               SampleForm::constantOver(sampleCount, 0.0)};
    std::array<double, 3> fromLeft{0.0, 0.0, 0.0};
    for (std::size_t m = 0; m < nodes.size(); ++m) {
        std::array<double, 3> coefficients = fromLeft;
        fromLeft = {0.0, 0.0, 0.0};
        if (m + 1 < nodes.size()) {
            const double h = nodes[m + 1].wavelength - nodes[m].wavelength;
            const double u0 = nodes[m].wavelength - pivot;
            const double u1 = nodes[m + 1].wavelength - pivot;
            coefficients[0] += h / 2.0;
            fromLeft[0] += h / 2.0;
            coefficients[1] += h * (2.0 * u0 + u1) / 6.0;
            fromLeft[1] += h * (u0 + 2.0 * u1) / 6.0;
            coefficients[2] += h * (3.0 * u0 * u0 + 2.0 * u0 * u1 + u1 * u1) / 12.0;
            fromLeft[2] += h * (u0 * u0 + 2.0 * u0 * u1 + 3.0 * u1 * u1) / 12.0;
        }
        addNodeValue(moments.zeroth, nodes[m], coefficients[0]);
        addNodeValue(moments.first, nodes[m], coefficients[1]);
        addNodeValue(moments.second, nodes[m], coefficients[2]);
    }
    return moments;
}

} // namespace halvane
