#pragma once

// Spectra made in code for the line-measurement tests: grids, line shapes with known integrals.

#include "spectrum/SpectrumRecords.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

namespace halvane::line_spectra {

inline constexpr double sqrtTwoPi = 2.5066282746310002;

/// Wavelengths from `from` to `to` (both included) in steps of `step`; with `jitter` > 0 each inner
/// position moves by up to ±jitter·step (seeded), so the spacing is uneven but stays positive.
inline std::vector<double> grid(double from, double to, double step, double jitter = 0.0, unsigned seed = 7) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> positions;
    const int count = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= count; ++i) {
        const bool inner = i > 0 && i < count;
        positions.push_back(from + i * step + (inner ? jitter * step * unit(random) : 0.0));
    }
    return positions;
}

/// Samples of `shape` at `positions`.
inline std::vector<DataPoint> sampled(const std::vector<double>& positions,
                                      const std::function<double(double)>& shape) {
    std::vector<DataPoint> points;
    for (double x : positions) {
        points.push_back({x, shape(x)});
    }
    return points;
}

/// 1 − depth·exp(−(x − centre)²/2s²): depth > 0 absorbs, depth < 0 emits.
inline std::function<double(double)> gaussianLine(double centre, double sigma, double depth) {
    return [=](double x) {
        const double u = (x - centre) / sigma;
        return 1.0 - depth * std::exp(-0.5 * u * u);
    };
}

/// A triangle of the given depth below 1 with corners at left, bottom and right, and 1 outside.
inline std::function<double(double)> vLine(double left, double bottom, double right, double depth) {
    return [=](double x) {
        if (x <= left || x >= right) {
            return 1.0;
        }
        const double fraction = x < bottom ? (x - left) / (bottom - left) : (right - x) / (right - bottom);
        return 1.0 - depth * fraction;
    };
}

/// The exact moments of that triangle's profile depth·fraction: area, centroid, variance.
struct TriangleMoments {
    double area;
    double centroid;
    double variance;
};

inline TriangleMoments triangleMoments(double left, double bottom, double right, double depth) {
    // A triangle's centroid is the mean of its corners; the variance of the triangular distribution
    // with corners p, q, r is (p² + q² + r² − pq − pr − qr)/18.
    return {depth * (right - left) / 2.0, (left + bottom + right) / 3.0,
            (left * left + bottom * bottom + right * right - left * bottom - left * right - bottom * right) /
                18.0};
}

/// positions with the given values inserted (kept ascending), so that a shape's corners fall on samples.
inline std::vector<double> withPositions(std::vector<double> positions, std::initializer_list<double> extra) {
    positions.insert(positions.end(), extra.begin(), extra.end());
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace halvane::line_spectra
