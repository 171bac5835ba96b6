// Feeds arbitrary samples, line ranges, continuum windows and modes to the line measurement, and the
// samples inside the range to the Gaussian fit on its own. Samples may hold NaN, infinities, ties,
// and any order; a measurement must either fail with one of its messages or return only finite values.
//
// Input layout: one control byte, then numbers (see NumberReader): the range's two ends, the windows'
// ends, a rest wavelength, catalogue lines, then (wavelength, intensity) pairs to the end.
//   control bits 0-1  continuum mode (ends, sidebands, normalised; 3 is ends)
//           bit 2     sort the samples by wavelength (otherwise they stay as given)
//           bit 3     reverse them (descending when sorted)
//           bit 4     a rest wavelength is typed
//           bits 5-6  number of continuum windows (0-3)
//           bit 7     three catalogue lines follow

#include "FuzzCheck.h"

#include "measure/GaussianFit.h"
#include "measure/LineMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using namespace halvane;

constexpr std::size_t maximumSamples = 4096;

/// Reads doubles from the fuzzer's bytes. Most numbers are small multiples of 1/16 (two bytes), so that
/// ranges fall among the samples and ties are common; tags 0xF0 and up give the values that break
/// arithmetic, or a raw IEEE double. Past the end every number is 0.
class NumberReader {
public:
    NumberReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size) {}

    bool atEnd() const { return m_position >= m_size; }

    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_position++]; }

    double next() {
        const std::uint8_t tag = byte();
        switch (tag) {
        case 0xF0:
            return std::numeric_limits<double>::quiet_NaN();
        case 0xF1:
            return std::numeric_limits<double>::infinity();
        case 0xF2:
            return -std::numeric_limits<double>::infinity();
        case 0xF3:
            return 1e300;
        case 0xF4:
            return -1e300;
        case 0xF5:
            return 1e-300;
        case 0xF6:
            return std::numeric_limits<double>::denorm_min();
        case 0xF7:
            return -0.0;
        case 0xF8:
            return std::numeric_limits<double>::max();
        case 0xF9:
            return 1e-17 * (static_cast<int>(byte()) - 128); // fluxes in cgs units
        case 0xFA:
        case 0xFB:
        case 0xFC:
        case 0xFD:
        case 0xFE:
        case 0xFF: {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | byte();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        default: {
            const int raw = (static_cast<int>(tag) << 8) | byte();
            return (raw - 0x7800) / 16.0;
        }
        }
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

bool finite(double value) {
    return std::isfinite(value);
}
bool finite(const std::optional<double>& value) {
    return !value || std::isfinite(*value);
}
bool nonNegative(const std::optional<double>& error) {
    return !error || (std::isfinite(*error) && *error >= 0.0);
}
bool nonNegative(double error) {
    return std::isfinite(error) && error >= 0.0;
}

bool isKnownMessage(const QString& message) {
    static const QString known[] = {
        QStringLiteral("The line range is empty."),
        QStringLiteral("The line range reaches beyond the data."),
        QStringLiteral("The line range holds fewer than 3 valid samples."),
        QStringLiteral("Set a continuum window outside the line range."),
        QStringLiteral("The continuum windows hold no valid samples."),
        QStringLiteral("The samples' values are too large to measure."),
    };
    return std::find(std::begin(known), std::end(known), message) != std::end(known);
}

void checkMeasurement(const LineMeasurement& m, const LineMeasurementSettings& settings) {
    FUZZ_REQUIRE(finite(m.continuum.c0) && finite(m.continuum.c1) && finite(m.continuum.pivot));
    FUZZ_REQUIRE(m.validSamples >= 3 && m.maskedSamples >= 0);
    FUZZ_REQUIRE(finite(m.flux) && nonNegative(m.fluxError));
    FUZZ_REQUIRE(finite(m.equivalentWidth) && nonNegative(m.equivalentWidthError));
    FUZZ_REQUIRE(!m.equivalentWidthError || m.equivalentWidth);
    FUZZ_REQUIRE(finite(m.centroid) && nonNegative(m.centroidError));
    FUZZ_REQUIRE(!m.centroidError || m.centroid);
    FUZZ_REQUIRE(finite(m.momentSigma) && finite(m.momentFWHM) && finite(m.fwhm));
    FUZZ_REQUIRE(!m.momentSigma || *m.momentSigma >= 0.0);
    FUZZ_REQUIRE(!m.fwhm || *m.fwhm >= 0.0);
    FUZZ_REQUIRE(finite(m.extreme) && finite(m.extremeWavelength));
    FUZZ_REQUIRE(finite(m.continuumAtCentroid) && finite(m.derSNR));
    FUZZ_REQUIRE(finite(m.rest) && finite(m.z) && finite(m.czKmS));
    FUZZ_REQUIRE(nonNegative(m.noiseSigma));
    // Without a noise estimate there is nothing to propagate: no error may be invented.
    if (m.noiseSigma == 0.0)
        FUZZ_REQUIRE(!m.fluxError || *m.fluxError == 0.0);
    if (m.gaussian) {
        const GaussianLineFit& g = *m.gaussian;
        FUZZ_REQUIRE(!m.flags.has(MeasurementFlag::fit));
        FUZZ_REQUIRE(finite(g.centre) && finite(g.sigma) && finite(g.fwhm) && finite(g.amplitude) &&
                     finite(g.flux));
        FUZZ_REQUIRE(nonNegative(g.centreError) && nonNegative(g.sigmaError) && nonNegative(g.fwhmError));
        FUZZ_REQUIRE(nonNegative(g.amplitudeError) && nonNegative(g.fluxError));
        FUZZ_REQUIRE(finite(g.equivalentWidth) && nonNegative(g.equivalentWidthError));
        FUZZ_REQUIRE(finite(g.reducedChiSquare) && (!g.reducedChiSquare || *g.reducedChiSquare >= 0.0));
        FUZZ_REQUIRE(settings.range.lo < g.centre && g.centre < settings.range.hi);
        FUZZ_REQUIRE(g.sigma > 0.0 && g.sigma <= settings.range.span());
    }
}

/// The fit as a measurement poses it, on the valid samples inside the range: start at the extreme of
/// the residual with the width of a Gaussian holding the trapezoid flux. Whatever it returns must keep
/// the acceptance rules and hold finite values only.
void checkFit(std::vector<DataPoint> samples, Interval range, double noiseSigma) {
    std::erase_if(samples, [&](const DataPoint& p) {
        return !std::isfinite(p.wavelength) || !std::isfinite(p.intensity) || !range.contains(p.wavelength);
    });
    std::sort(samples.begin(), samples.end(),
              [](const DataPoint& a, const DataPoint& b) { return a.wavelength < b.wavelength; });
    if (samples.size() < 3 || !std::isfinite(range.lo) || !std::isfinite(range.hi) || !(range.lo < range.hi))
        return;
    std::vector<double> x, r, steps;
    for (const DataPoint& p : samples) {
        if (!x.empty())
            steps.push_back(p.wavelength - x.back());
        x.push_back(p.wavelength);
        r.push_back(p.intensity);
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const double spacing = steps[steps.size() / 2];
    double flux = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i)
        flux += 0.5 * (r[i] + r[i - 1]) * (x[i] - x[i - 1]);
    const double fluxSign = flux > 0.0 ? 1.0 : (flux < 0.0 ? -1.0 : 0.0);
    std::size_t extreme = 0;
    for (std::size_t i = 1; i < r.size(); ++i) {
        if (fluxSign * r[i] > fluxSign * r[extreme])
            extreme = i;
    }
    GaussianFitProblem problem;
    problem.wavelengths = x;
    problem.residuals = r;
    problem.range = range;
    problem.medianSpacing = spacing;
    problem.noiseSigma = std::abs(noiseSigma);
    problem.startAmplitude = r[extreme];
    problem.startCentre = x[extreme];
    const double width = std::abs(flux) / (std::abs(r[extreme]) * std::sqrt(2.0 * std::numbers::pi));
    problem.startSigma =
        std::isfinite(width) ? std::clamp(width, 0.5 * spacing, 0.5 * range.span()) : spacing;
    problem.fluxSign = fluxSign;

    const auto fit = fitGaussian(problem);
    if (!fit)
        return;
    FUZZ_REQUIRE(std::isfinite(fit->amplitude) && std::isfinite(fit->centre) && std::isfinite(fit->sigma));
    FUZZ_REQUIRE(range.lo < fit->centre && fit->centre < range.hi);
    FUZZ_REQUIRE(fit->sigma >= 0.25 * spacing && fit->sigma <= range.span());
    FUZZ_REQUIRE((fit->amplitude > 0.0 ? 1.0 : -1.0) == fluxSign && fit->amplitude != 0.0);
    for (int row = 0; row < 3; ++row) {
        FUZZ_REQUIRE(fit->covariance[row][row] >= 0.0);
        for (int column = 0; column < 3; ++column) {
            FUZZ_REQUIRE(std::isfinite(fit->covariance[row][column]));
            if (problem.noiseSigma == 0.0)
                FUZZ_REQUIRE(fit->covariance[row][column] == 0.0);
        }
    }
    FUZZ_REQUIRE(!fit->reducedChiSquare ||
                 (std::isfinite(*fit->reducedChiSquare) && *fit->reducedChiSquare >= 0.0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NumberReader numbers(data, size);
    const std::uint8_t control = numbers.byte();

    LineMeasurementSettings settings;
    static constexpr ContinuumMode modes[] = {ContinuumMode::ends, ContinuumMode::sidebands,
                                              ContinuumMode::normalised, ContinuumMode::ends};
    settings.continuumMode = modes[control & 3];
    settings.range.lo = numbers.next();
    settings.range.hi = numbers.next();
    for (int i = 0; i < ((control >> 5) & 3); ++i) {
        const double lo = numbers.next();
        const double hi = numbers.next();
        settings.sidebandWindows.push_back(Interval{lo, hi});
    }
    if (control & 0x10)
        settings.restWavelength = numbers.next();
    std::vector<double> catalogue;
    if (control & 0x80) {
        for (int i = 0; i < 3; ++i)
            catalogue.push_back(numbers.next());
    }
    std::vector<DataPoint> samples;
    while (!numbers.atEnd() && samples.size() < maximumSamples) {
        const double wavelength = numbers.next();
        const double intensity = numbers.next();
        samples.push_back(DataPoint{wavelength, intensity});
    }
    if (control & 0x04) {
        std::stable_sort(samples.begin(), samples.end(),
                         [](const DataPoint& a, const DataPoint& b) { return a.wavelength < b.wavelength; });
    }
    if (control & 0x08)
        std::reverse(samples.begin(), samples.end());

    const auto measured = measureLine(samples, settings, catalogue);
    if (measured)
        checkMeasurement(*measured, settings);
    else
        FUZZ_REQUIRE(isKnownMessage(measured.error().message));

    // The typed rest wavelength doubles as the fit's noise σ, so that weighted and unweighted fits
    // (σ = 0) are both reached without taking numbers from the samples.
    checkFit(samples, settings.range, settings.restWavelength.value_or(0.0));
    return 0;
}
