/*
 * Splits a polyline into the inked pieces of a repeating dash pattern. The walk carries its
 * position in the pattern (the entry and what is left of it) across vertices, so dashes continue
 * around corners.
 */
#include "DashedPolyline.h"

#include <cmath>
#include <numeric>

namespace halvane {

namespace {

// An even count makes the even entries dashes and the odd ones gaps. A positive total guarantees
// the period used below is nonzero.
bool isUsablePattern(std::span<const double> pattern) {
    if (pattern.empty() || pattern.size() % 2 != 0) {
        return false;
    }
    for (const double length : pattern) {
        if (!(length >= 0.0) || !std::isfinite(length)) {
            return false;
        }
    }
    return std::accumulate(pattern.begin(), pattern.end(), 0.0) > 0.0;
}

} // namespace

std::vector<QLineF> dashedSegments(std::span<const QPointF> polyline, std::span<const double> pattern,
                                   double phase) {
    std::vector<QLineF> pieces;
    if (polyline.size() < 2) {
        return pieces;
    }
    if (!isUsablePattern(pattern)) {
        for (std::size_t i = 1; i < polyline.size(); ++i) {
            pieces.emplace_back(polyline[i - 1], polyline[i]);
        }
        return pieces;
    }
    const double period = std::accumulate(pattern.begin(), pattern.end(), 0.0);
    // Normalises the phase into [0, period). For example, a period of 6 and a phase of -1 gives 5,
    // while an infinite phase gives NaN and falls back to 0.
    double start = std::fmod(phase, period);
    if (!std::isfinite(start)) {
        start = 0.0;
    } else if (start < 0.0) {
        start += period;
    }
    // Where the walk stands in the pattern: the entry and how much of it is left.
    std::size_t entry = 0;
    while (start >= pattern[entry]) {
        start -= pattern[entry];
        entry = (entry + 1) % pattern.size();
    }
    // Example: pattern {4, 2} with start 5 skips the dash (leaving 1), stands in the gap, and has
    // 1 left.
    double left = pattern[entry] - start;
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const QPointF from = polyline[i - 1];
        const QPointF to = polyline[i];
        const double length = QLineF(from, to).length();
        // A non-finite segment is skipped without advancing the pattern.
        if (!std::isfinite(length)) {
            continue;
        }
        double walked = 0.0;
        while (walked < length) {
            const double step = std::min(left, length - walked);
            // Zero-length entries and zero-length segments give a step of 0 and so add no piece.
            if (entry % 2 == 0 && step > 0.0) {
                const double t0 = walked / length;
                const double t1 = (walked + step) / length;
                pieces.emplace_back(from + (to - from) * t0, from + (to - from) * t1);
            }
            walked += step;
            left -= step;
            if (left <= 0.0) {
                entry = (entry + 1) % pattern.size();
                left = pattern[entry];
            }
        }
    }
    return pieces;
}

} // namespace halvane
