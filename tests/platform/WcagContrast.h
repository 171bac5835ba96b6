#pragma once

// Contrast of text against its background as WCAG 2.1 defines it, for the tests of the palettes and
// of the widgets that use them.
//
// WCAG 2.1, definition "relative luminance": L = 0.2126 R + 0.7152 G + 0.0722 B, where each sRGB
// channel c (0..1) is linearised as c / 12.92 when c <= 0.04045 (the definition's 0.03928 selects
// the same 8-bit values), else ((c + 0.055) / 1.055) ^ 2.4.
// WCAG 2.1, definition "contrast ratio": (L1 + 0.05) / (L2 + 0.05), L1 the lighter colour.
// Success criterion 1.4.3 "Contrast (Minimum)", level AA: text at least 4.5:1 (large text 3:1).

#include <QColor>

#include <algorithm>
#include <cmath>

namespace halvane::wcag {

/// Minimum ratio of 1.4.3 for normal text (captions, labels, field text).
inline constexpr double textMinimumRatio = 4.5;
/// Minimum ratio asked of placeholders, which stand in for no text yet.
inline constexpr double placeholderMinimumRatio = 3.0;

/// The relative luminance (0 black .. 1 white) of an opaque sRGB colour.
inline double relativeLuminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

/// The contrast ratio (1 .. 21) of two opaque colours, in either order.
inline double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace halvane::wcag
