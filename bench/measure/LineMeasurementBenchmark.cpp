// Costs of measuring a line on a large spectrum: the measurement a Shift+drag or --measure asks for,
// over a tenth of a 2,000,000-sample series, and the Gaussian fit inside it on its own.
#include "measure/GaussianFit.h"
#include "measure/LineMeasurement.h"
#include "support/FreedMemoryReuse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

using namespace halvane;

namespace {

constexpr int seriesSamples = 2'000'000;
constexpr double firstWavelength = 3800.0;
constexpr double spacing = 0.01;
constexpr double lineCentre = 13812.5;
constexpr double lineSigma = 35.0;
constexpr double lineAmplitude = 0.6;
constexpr double noiseSigma = 0.02;
// A tenth of the series, centred near the line.
constexpr Interval lineRange{12800.0, 14800.0};

double continuumAt(double wavelength) {
    return 1.0 + 2e-5 * (wavelength - firstWavelength);
}

/// The series: a sloped continuum, a Gaussian emission line and white noise from a fixed seed.
struct Spectrum {
    std::vector<double> wavelengths;
    std::vector<double> intensities;
    std::vector<DataPoint> points;
};

const Spectrum& spectrum() {
    static const Spectrum made = [] {
        Spectrum s;
        s.wavelengths.resize(seriesSamples);
        s.intensities.resize(seriesSamples);
        s.points.reserve(seriesSamples);
        std::mt19937_64 engine(20261217);
        std::normal_distribution<double> noise(0.0, noiseSigma);
        for (int i = 0; i < seriesSamples; ++i) {
            const double x = firstWavelength + i * spacing;
            const double u = (x - lineCentre) / lineSigma;
            s.wavelengths[i] = x;
            s.intensities[i] = continuumAt(x) + lineAmplitude * std::exp(-0.5 * u * u) + noise(engine);
            s.points.push_back(DataPoint{x, s.intensities[i]});
        }
        return s;
    }();
    return made;
}

/// The fit's input over the line range as a measurement poses it: residuals against the continuum,
/// the start at the extreme with the width of the flux under a Gaussian of that height.
struct FitInput {
    std::vector<double> x;
    std::vector<double> r;
    GaussianFitProblem problem;
};

FitInput fitInput() {
    const Spectrum& s = spectrum();
    FitInput input;
    for (int i = 0; i < seriesSamples; ++i) {
        const double x = s.wavelengths[i];
        if (lineRange.contains(x)) {
            input.x.push_back(x);
            input.r.push_back(s.intensities[i] - continuumAt(x));
        }
    }
    double flux = 0.0;
    for (std::size_t i = 1; i < input.x.size(); ++i)
        flux += 0.5 * (input.r[i] + input.r[i - 1]) * (input.x[i] - input.x[i - 1]);
    const auto peak = std::max_element(input.r.begin(), input.r.end()) - input.r.begin();
    GaussianFitProblem& p = input.problem;
    p.wavelengths = input.x;
    p.residuals = input.r;
    p.range = lineRange;
    p.medianSpacing = spacing;
    p.noiseSigma = noiseSigma;
    p.startAmplitude = input.r[peak];
    p.startCentre = input.x[peak];
    p.startSigma = std::clamp(flux / (input.r[peak] * std::sqrt(2.0 * std::numbers::pi)), 0.5 * spacing,
                              0.5 * lineRange.span());
    p.fluxSign = 1.0;
    return input;
}

void BM_FitGaussian(benchmark::State& state) {
    const FitInput input = fitInput();
    bool accepted = true;
    for (auto _ : state) {
        const auto fit = fitGaussian(input.problem);
        accepted = accepted && fit.has_value();
        benchmark::DoNotOptimize(fit);
    }
    if (!accepted)
        state.SkipWithError("the fit was refused");
    state.counters["samples"] = static_cast<double>(input.x.size());
}
BENCHMARK(BM_FitGaussian)->Unit(benchmark::kMillisecond);

/// The whole measurement with the continuum through the range's ends (argument 0) or from two
/// sidebands of 200 Å each (argument 1): integrals, widths, DER_SNR, the fit and the uncertainties.
void BM_MeasureLine(benchmark::State& state) {
    const Spectrum& s = spectrum();
    LineMeasurementSettings settings;
    settings.range = lineRange;
    if (state.range(0) == 1) {
        settings.continuumMode = ContinuumMode::sidebands;
        settings.sidebandWindows = {Interval{lineRange.lo - 200.0, lineRange.lo},
                                    Interval{lineRange.hi, lineRange.hi + 200.0}};
    }
    bool fitted = true;
    for (auto _ : state) {
        const auto measured = measureLine(s.points, settings);
        fitted = fitted && measured && measured->gaussian.has_value();
        benchmark::DoNotOptimize(measured);
    }
    if (!fitted)
        state.SkipWithError("the measurement failed or its fit was refused");
}
BENCHMARK(BM_MeasureLine)->ArgName("sidebands")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The program's own main sets how freed memory is reused before anything else; the measurement is
// timed under the same rule.
int main(int argc, char** argv) {
    halvane::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
