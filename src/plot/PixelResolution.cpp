#include "PixelResolution.h"

#include <cmath>

namespace halvane {

namespace {

double roundedToDecimalExponent(double value, int exponent) {
    // Dividing by 10^-exponent (an exact integer for negative exponents) gives the double nearest
    // the decimal, where multiplying by 0.1 would not.
    if (exponent < 0) {
        const double divisor = std::pow(10.0, -exponent);
        return std::round(value * divisor) / divisor;
    }
    const double step = std::pow(10.0, exponent);
    return std::round(value / step) * step;
}

} // namespace

Interval roundedToPixelResolution(Interval window, double unitsPerPixel) {
    if (!(unitsPerPixel > 0.0) || !std::isfinite(unitsPerPixel)) {
        return window;
    }
    const int exponent = static_cast<int>(std::floor(std::log10(unitsPerPixel)));
    const Interval rounded{roundedToDecimalExponent(window.lo, exponent),
                           roundedToDecimalExponent(window.hi, exponent)};
    if (!std::isfinite(rounded.lo) || !std::isfinite(rounded.hi) || !(rounded.lo < rounded.hi)) {
        return window;
    }
    return rounded;
}

} // namespace halvane
