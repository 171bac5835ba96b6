// The flux readout's work on every pointer move over a 2,000,000-sample spectrum: the nearest-sample
// lookup alone, and the whole choice of sample in wavelength mode and in a velocity plot with
// overlays (which reads the drawn overlay line).

#include "plot/FluxReadout.h"
#include "plot/NearestSample.h"
#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

using namespace halvane;

namespace {

// Samples are spaced evenly from 3800 to 7200 Å, so the step is 3400 / 1,999,999 ≈ 0.0017 Å.
constexpr int sampleCount = 2'000'000;
constexpr double firstWavelength = 3800.0;
constexpr double lastWavelength = 7200.0;

// Builds a flat continuum of 1 with one emission line of height 3 at 6562.801 Å, scaled by 1 %
// Gaussian noise, then reduces it with finishSpectrum and packs the result into a SeriesEntry; the
// fixed seed gives the same spectrum on every run.
SeriesEntry makeSpectrum() {
    std::mt19937_64 random(11);
    std::normal_distribution<double> noise(0.0, 0.01);
    PointList points;
    points.reserve(sampleCount);
    for (int i = 0; i < sampleCount; ++i) {
        // The double product is formed before the division, so no integer division happens: i = 0
        // gives 3800 and i = 1,999,999 gives 7200.
        const double wavelength =
            firstWavelength + (lastWavelength - firstWavelength) * i / (sampleCount - 1);
        // At the line centre this term is 3, so the flux peaks near 4; 1.5 Å away it falls to
        // 3·e⁻¹ ≈ 1.1.
        const double line = 3.0 * std::exp(-std::pow((wavelength - 6562.801) / 1.5, 2));
        points.push_back({wavelength, (1.0 + line) * (1.0 + noise(random))});
    }
    auto parsed = finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                                 defaultMaxDisplayPoints);
    // A rejected spectrum stops the program instead of timing lookups on empty data.
    if (!parsed) {
        throw std::runtime_error("benchmark spectrum rejected");
    }
    SeriesEntry entry;
    entry.id = makeRandomUuid();
    entry.points = std::make_shared<const PointList>(std::move(parsed->points));
    entry.displayPoints = std::make_shared<const PointList>(std::move(parsed->displayPoints));
    entry.range = parsed->range;
    entry.buckets = std::make_shared<const std::vector<BucketRange>>(std::move(*parsed->buckets));
    return entry;
}

// Built once, on the first call, and shared by all three benchmarks; each calls it before its
// timed loop, so building the 2,000,000 samples is never timed.
const SeriesEntry& sharedSpectrum() {
    static const SeriesEntry spectrum = makeSpectrum();
    return spectrum;
}

// Pointer positions spread over the spectrum, visited in a scattered order as a moving pointer
// would not: the lookup gets no help from the cache.
std::vector<double> pointerWavelengths(double lo, double hi) {
    // The fixed seed gives the same 4,096 positions on every run, and the benchmarks cycle through
    // them.
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> position(lo, hi);
    std::vector<double> wavelengths(4096);
    for (double& wavelength : wavelengths) {
        wavelength = position(random);
    }
    return wavelengths;
}

// Times nearestSampleIndex alone, against the full-resolution points rather than the display
// points.
void BM_NearestSampleLookup(benchmark::State& state) {
    const PointList& samples = *sharedSpectrum().points;
    const std::vector<double> targets = pointerWavelengths(firstWavelength, lastWavelength);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nearestSampleIndex(samples, targets[next]));
        // Wraps back to the first target after the 4,096th.
        next = (next + 1) % targets.size();
    }
}
BENCHMARK(BM_NearestSampleLookup);

void BM_FluxSampleWavelengthMode(benchmark::State& state) {
    SpectrumChartInputs inputs;
    inputs.series = {sharedSpectrum()};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    // Wavelength mode with no zoom: the shown domain is the whole source domain.
    inputs.xDomain = inputs.sourceXDomain;
    const std::vector<double> targets = pointerWavelengths(firstWavelength, lastWavelength);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fluxReadoutSample(inputs, {}, targets[next]));
        next = (next + 1) % targets.size();
    }
}
BENCHMARK(BM_FluxSampleWavelengthMode);

void BM_FluxSampleVelocityOverlays(benchmark::State& state) {
    constexpr double hAlpha = 6562.801;
    const Interval velocityDomain{-1500.0, 1500.0};
    SpectrumChartInputs inputs;
    inputs.series = {sharedSpectrum()};
    inputs.sourceXDomain = computeSourceXDomain(inputs.series);
    inputs.view.xAxisMode = PlotXAxisMode::velocity(hAlpha, velocityDomain);
    // The zoom is the velocity window turned back into wavelengths, so the pointer targets drawn
    // from it fall inside the visible plot.
    const Interval zoom{velocityToWavelength(velocityDomain.lo, hAlpha),
                        velocityToWavelength(velocityDomain.hi, hAlpha)};
    inputs.view.zoomDomain = zoom;
    inputs.view.velocityOverlays = {{makeRandomUuid(), QStringLiteral("H-beta"), 4861.333, velocityDomain},
                                    {makeRandomUuid(), QStringLiteral("H-alpha"), hAlpha, velocityDomain}};
    inputs.view.velocityOverlayYShift = 1.0;
    // Unlike the zoom, this x domain is in velocity.
    inputs.xDomain = velocityDomain;
    const std::vector<double> targets = pointerWavelengths(zoom.lo, zoom.hi);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fluxReadoutSample(inputs, {}, targets[next]));
        next = (next + 1) % targets.size();
    }
}
BENCHMARK(BM_FluxSampleVelocityOverlays)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
