// `halvane --measure` through the real program, on spectra made here with a Gaussian line whose
// measurements are known in closed form.

#include "app/MeasureCommand.h"
#include "support/CommandLineText.h"

#include "io/FitsTestFiles.h"
#include "io/SpectrumFileFixtures.h"
#include "support/RunHalvane.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace halvane;

using spectrumfixtures::textSpectrum;
using spectrumfixtures::writeFile;

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002; // √(2π)
constexpr double fwhmPerSigma = 2.354820;        // 2√(2 ln 2), as the measurements define it
constexpr double speedOfLightKmS = 299792.458;

// A Gaussian line on a straight continuum, sampled every `step` Å from `first` (count samples).
struct LineProfile {
    double first = 6540.0;
    double step = 0.05;
    int count = 921; // 6540 … 6586
    double continuumAtPivot = 2.0;
    double slope = 0.0; // per Å
    double pivot = 6563.0;
    double depth = 3.0; // the Gaussian's amplitude, positive for emission
    double centre = 6563.0;
    double sigma = 1.5;

    double wavelength(int index) const { return first + step * index; }
    double continuum(double x) const { return continuumAtPivot + slope * (x - pivot); }
    double intensity(double x) const {
        const double u = (x - centre) / sigma;
        return continuum(x) + depth * std::exp(-0.5 * u * u);
    }
    std::vector<std::pair<double, double>> samples() const {
        std::vector<std::pair<double, double>> list;
        for (int index = 0; index < count; ++index) {
            list.emplace_back(wavelength(index), intensity(wavelength(index)));
        }
        return list;
    }
    std::vector<double> intensities() const {
        std::vector<double> list;
        for (int index = 0; index < count; ++index) {
            list.push_back(intensity(wavelength(index)));
        }
        return list;
    }
};

// The keys of the object's outermost level in the order written (QJsonObject sorts them).
QStringList topLevelKeys(const QByteArray& line) {
    QStringList keys;
    int depth = 0;
    bool isKeyNext = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (line[end] != '"') {
                end += line[end] == '\\' ? 2 : 1;
            }
            if (depth == 1 && isKeyNext) {
                keys << QString::fromUtf8(line.mid(i + 1, end - i - 1));
                isKeyNext = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            isKeyNext = c == '{' && depth == 0;
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            isKeyNext = true;
        }
    }
    return keys;
}

// Every number outside the strings, as written.
std::vector<std::string> numberTokens(const QByteArray& line) {
    std::vector<std::string> tokens;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            ++i;
            while (line[i] != '"') {
                i += line[i] == '\\' ? 2 : 1;
            }
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            qsizetype end = i;
            while (end < line.size() &&
                   std::string_view("+-.eE0123456789").find(line[end]) != std::string_view::npos) {
                ++end;
            }
            tokens.push_back(line.mid(i, end - i).toStdString());
            i = end - 1;
        }
    }
    return tokens;
}

double number(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1StringView(key));
    EXPECT_TRUE(value.isDouble()) << key << " is a number";
    return value.toDouble();
}

const QStringList measurementKeys = words({"file",
                                           "range",
                                           "continuum",
                                           "validSamples",
                                           "maskedSamples",
                                           "flux",
                                           "fluxError",
                                           "equivalentWidth",
                                           "equivalentWidthError",
                                           "centroid",
                                           "centroidError",
                                           "momentFWHM",
                                           "fwhm",
                                           "extreme",
                                           "extremeWavelength",
                                           "continuumAtCentroid",
                                           "derSNR",
                                           "rest",
                                           "z",
                                           "czKmS",
                                           "gaussian",
                                           "noise",
                                           "flags"});

class MeasureCommandProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = writeFile(folder, name, bytes);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }

    HalvaneRun measure(const QStringList& arguments) {
        return runHalvane(QStringList{QStringLiteral("--measure")} + arguments, folder.path());
    }

    QTemporaryDir folder;
};

// The file argument is outside input: it stays plain text, and on the line.
TEST(MeasureCommand, TheFileNameIsEscapedOntoItsLine) {
    LineMeasurement measurement;
    measurement.settings.range = Interval{1.0, 2.0};
    const QString name = QStringLiteral("a\"b\nc\u2028d.txt");
    const QString line = measurementLine(name, measurement);
    EXPECT_TRUE(line.startsWith(QStringLiteral("{\"file\":\"a\\\"b\\nc\\u2028d.txt\",\"range\":[1,2],")))
        << line.toStdString();
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_EQ(jsonObject(line.toUtf8()).value(u"file").toString(), name);
}

// An emission line on a sloped continuum in a text file, the continuum through the range's ends.
// The range spans ±15 s, where the Gaussian's tails (e^-112) vanish in double precision, so the
// continuum through the ends is the profile's own line. The flux and the first moment of the
// samples' linear interpolant are the trapezoid sums of g and x·g, which on a smooth profile that
// has decayed at both ends err by about exp(−2π²s²/h²) (Poisson summation): nothing at s/h = 30, so
// they are exact to rounding and 1e-9 relative is far above that. The interpolant's second moment
// adds h²/6 to s²: each hat function of width 2h has variance h²/6 about its node.
TEST_F(MeasureCommandProgram, AnEmissionLineGivesItsAnalyticMeasurements) {
    LineProfile line;
    line.slope = 0.01;
    line.centre = 6563.0;
    write(QStringLiteral("emission.txt"), textSpectrum(line.samples()));

    const HalvaneRun run = measure(words({"emission.txt", "--range", "6540.5:6585.5", "--rest", "6562.8"}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
    const QList<QByteArray> lines = outputLines(run.standardOutput);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(topLevelKeys(lines[0]), measurementKeys);
    const QJsonObject result = jsonObject(lines[0]);

    const double flux = line.depth * line.sigma * sqrtTwoPi;
    EXPECT_EQ(result.value(u"file").toString(), QStringLiteral("emission.txt"));
    EXPECT_EQ(result.value(u"range").toArray(), (QJsonArray{6540.5, 6585.5}));
    const QJsonObject continuum = result.value(u"continuum").toObject();
    EXPECT_EQ(continuum.value(u"mode").toString(), QStringLiteral("ends"));
    EXPECT_NEAR(continuum.value(u"c0").toDouble(), line.continuum(6563.0), 1e-9);
    EXPECT_NEAR(continuum.value(u"c1").toDouble(), line.slope, 1e-11);
    EXPECT_EQ(continuum.value(u"pivot").toDouble(), 6563.0);
    EXPECT_EQ(number(result, "validSamples"), 901.0); // 6540.5 … 6585.5 every 0.05 Å
    EXPECT_EQ(number(result, "maskedSamples"), 0.0);
    EXPECT_NEAR(number(result, "flux"), flux, 1e-9 * flux);
    EXPECT_NEAR(number(result, "centroid"), line.centre, 1e-8);
    const double momentSigma = std::sqrt(line.sigma * line.sigma + line.step * line.step / 6.0);
    EXPECT_NEAR(number(result, "momentFWHM"), fwhmPerSigma * momentSigma, 1e-9);
    // Linear interpolation between samples h apart misplaces each half-maximum crossing by at most
    // h²/8·|g''/g'| = h²/8 · (u²−1)/(u·s) at u = √(2 ln 2): 7e-5 Å here; two sides, so 2e-4 Å.
    EXPECT_NEAR(number(result, "fwhm"), fwhmPerSigma * line.sigma, 2e-4);
    EXPECT_NEAR(number(result, "extreme"), line.depth, 1e-9);
    EXPECT_NEAR(number(result, "extremeWavelength"), line.centre, 1e-9);
    EXPECT_NEAR(number(result, "continuumAtCentroid"), line.continuum(line.centre), 1e-9);
    // W = ∫ (1 − f/C) dx = −∫ g/C dx; C varies by 1% over the line, so only the sign and the size.
    EXPECT_NEAR(number(result, "equivalentWidth"), -flux / line.continuum(line.centre), 1e-3 * flux);
    EXPECT_EQ(number(result, "rest"), 6562.8);
    const double z = line.centre / 6562.8 - 1.0;
    EXPECT_NEAR(number(result, "z"), z, 1e-11);
    EXPECT_NEAR(number(result, "czKmS"), z * speedOfLightKmS, 1e-5);
    EXPECT_EQ(result.value(u"flags").toArray(), QJsonArray{});

    const QJsonObject noise = result.value(u"noise").toObject();
    EXPECT_EQ(noise.value(u"source").toString(), QStringLiteral("derSnr"));
    EXPECT_TRUE(noise.value(u"sigma").isDouble());

    for (const std::string& token : numberTokens(lines[0])) {
        const double value = std::strtod(token.c_str(), nullptr);
        char buffer[32];
        const auto written = std::to_chars(std::begin(buffer), std::end(buffer), value);
        EXPECT_EQ(std::string(buffer, written.ptr), token) << "the shortest text that reads back the same";
    }
}

// An absorption line of depth d on a normalised spectrum in a FITS file: W = d·s·√(2π) exactly as
// above; without a rest wavelength there is no redshift.
TEST_F(MeasureCommandProgram, AnAbsorptionLineInAFitsFileGivesItsEquivalentWidth) {
    LineProfile line;
    line.continuumAtPivot = 1.0;
    line.depth = -0.6;
    line.centre = 4861.35;
    line.first = 4840.0;
    line.step = 0.025;
    line.count = 1721; // 4840 … 4883
    line.sigma = 0.8;
    write(QStringLiteral("absorption.fits"), fitstest::spectrumFile(-64, line.intensities(),
                                                                    {fitstest::valueCard("CRVAL1", "4840"),
                                                                     fitstest::valueCard("CDELT1", "0.025"),
                                                                     fitstest::valueCard("CRPIX1", "1")}));

    for (const char* continuum : {"ends", "normalised"}) {
        const HalvaneRun run =
            measure(words({"--continuum", continuum, "--range", "4849.35:4873.35", "absorption.fits"}));
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QList<QByteArray> lines = outputLines(run.standardOutput);
        ASSERT_EQ(lines.size(), 1) << continuum;
        EXPECT_EQ(topLevelKeys(lines[0]), measurementKeys) << continuum;
        const QJsonObject result = jsonObject(lines[0]);
        const double width = -line.depth * line.sigma * sqrtTwoPi;
        const QJsonObject continuumObject = result.value(u"continuum").toObject();
        EXPECT_EQ(continuumObject.value(u"mode").toString(), QString::fromUtf8(continuum));
        EXPECT_NEAR(continuumObject.value(u"c0").toDouble(), 1.0, 1e-12) << continuum;
        EXPECT_NEAR(continuumObject.value(u"c1").toDouble(), 0.0, 1e-12) << continuum;
        EXPECT_NEAR(number(result, "equivalentWidth"), width, 1e-9 * width) << continuum;
        EXPECT_NEAR(number(result, "flux"), -width, 1e-9 * width) << continuum;
        EXPECT_NEAR(number(result, "centroid"), line.centre, 1e-8) << continuum;
        EXPECT_NEAR(number(result, "extreme"), line.depth, 1e-9) << continuum;
        for (const char* key : {"rest", "z", "czKmS"}) {
            EXPECT_TRUE(result.contains(QLatin1StringView(key)) &&
                        result.value(QLatin1StringView(key)).isNull())
                << key;
        }
    }
}

// The window draws a reduction of a long spectrum (3000 points at most); a measurement takes every
// sample loaded. 12001 samples every 0.005 Å, 9201 of them from 6540 to 6586.
TEST_F(MeasureCommandProgram, EverySampleIsMeasuredNotTheDisplayReduction) {
    LineProfile line;
    line.first = 6533.0;
    line.step = 0.005;
    line.count = 12001;
    write(QStringLiteral("long.txt"), textSpectrum(line.samples()));

    const HalvaneRun run = measure(words({"long.txt", "--range", "6540:6586"}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QList<QByteArray> lines = outputLines(run.standardOutput);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject result = jsonObject(lines[0]);
    EXPECT_EQ(number(result, "validSamples"), 9201.0);
    const double flux = line.depth * line.sigma * sqrtTwoPi;
    EXPECT_NEAR(number(result, "flux"), flux, 1e-9 * flux);
    const double momentSigma = std::sqrt(line.sigma * line.sigma + line.step * line.step / 6.0);
    EXPECT_NEAR(number(result, "momentFWHM"), fwhmPerSigma * momentSigma, 1e-9);
}

// One sideband window of N (even) samples alternating c ± e about a flat continuum: the fitted
// continuum is their mean c, and σ_c = sqrt(RSS/(N − 1)) = e·sqrt(N/(N − 1)). The flux is
// Σ wᵢfᵢ − (b − a)·mean, so with the trapezoid weights wᵢ (h inside, h/2 at the two ends, a and b on
// samples) its error is σ_c·sqrt(Σwᵢ² + (b − a)²/N).
TEST_F(MeasureCommandProgram, ASidebandContinuumCarriesItsScatterIntoTheErrors) {
    LineProfile line;
    std::vector<std::pair<double, double>> samples = line.samples();
    const double e = 0.01;
    int windowCount = 0;
    for (auto& [x, f] : samples) {
        if (x >= 6580.0 - 1e-9) {
            f += (windowCount % 2 == 0 ? e : -e);
            ++windowCount;
        }
    }
    ASSERT_EQ(windowCount, 121); // 6580 … 6586; the window below takes 120 of them
    write(QStringLiteral("sideband.txt"), textSpectrum(samples));

    const HalvaneRun run =
        measure(words({"sideband.txt", "--range", "6548:6578", "--continuum", "6580:6585.99"}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QList<QByteArray> lines = outputLines(run.standardOutput);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject result = jsonObject(lines[0]);

    const double n = 120.0;
    const double sigma = e * std::sqrt(n / (n - 1.0));
    const double h = line.step;
    const int rangeSamples = 601; // 6548 … 6578
    const double sumOfSquaredWeights = (rangeSamples - 2) * h * h + 2 * (h / 2) * (h / 2);
    const double fluxError = sigma * std::sqrt(sumOfSquaredWeights + 30.0 * 30.0 / n);
    const double flux = line.depth * line.sigma * sqrtTwoPi;

    const QJsonObject continuum = result.value(u"continuum").toObject();
    EXPECT_EQ(continuum.value(u"mode").toString(), QStringLiteral("sidebands"));
    EXPECT_EQ(continuum.value(u"windows").toArray(), (QJsonArray{QJsonArray{6580.0, 6585.99}}));
    EXPECT_NEAR(continuum.value(u"c0").toDouble(), line.continuumAtPivot, 1e-12);
    EXPECT_EQ(continuum.value(u"c1").toDouble(), 0.0) << "one window: a constant";
    const QJsonObject noise = result.value(u"noise").toObject();
    EXPECT_EQ(noise.value(u"source").toString(), QStringLiteral("sidebands"));
    EXPECT_NEAR(noise.value(u"sigma").toDouble(), sigma, 1e-12);
    EXPECT_NEAR(number(result, "flux"), flux, 1e-9 * flux);
    EXPECT_NEAR(number(result, "fluxError"), fluxError, 1e-9 * fluxError);
}

// Noise-free data must never break the errors: a line-free flat spectrum has a noise of exactly zero
// (every second difference is 0), so every propagated error is exactly 0. Sideband samples that are
// all exactly 2.0 leave a least-squares line whose residuals are rounding alone: a few ulps of the
// continuum per sample, far below 1e-12.
TEST_F(MeasureCommandProgram, NoiseFreeDataGivesZeroErrorsNeverNaN) {
    std::vector<std::pair<double, double>> flat;
    for (int index = 0; index < 200; ++index) {
        flat.emplace_back(6500.0 + 0.1 * index, 1.0);
    }
    write(QStringLiteral("flat.txt"), textSpectrum(flat));
    write(QStringLiteral("clean.txt"), textSpectrum(LineProfile{}.samples()));

    const HalvaneRun run = measure(words({"flat.txt", "--range", "6505:6515", "--continuum", "normalised"}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QList<QByteArray> lines = outputLines(run.standardOutput);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject result = jsonObject(lines[0]);
    EXPECT_EQ(result.value(u"noise").toObject().value(u"sigma").toDouble(), 0.0);
    EXPECT_TRUE(result.value(u"noise").toObject().value(u"sigma").isDouble());
    EXPECT_EQ(number(result, "flux"), 0.0);
    for (const char* key : {"fluxError", "equivalentWidthError"}) {
        EXPECT_EQ(number(result, key), 0.0) << key;
    }
    // Without a line there is no centroid and no width to speak of.
    for (const char* key :
         {"centroid", "centroidError", "momentFWHM", "fwhm", "continuumAtCentroid", "derSNR", "gaussian"}) {
        EXPECT_TRUE(result.contains(QLatin1StringView(key)) && result.value(QLatin1StringView(key)).isNull())
            << key;
    }

    const HalvaneRun sideband =
        measure(words({"clean.txt", "--range", "6548:6578", "--continuum", "6540:6546,6580:6586"}));
    EXPECT_EQ(sideband.exitCode, 0) << sideband.standardError.toStdString();
    const QList<QByteArray> sidebandLines = outputLines(sideband.standardOutput);
    ASSERT_EQ(sidebandLines.size(), 1);
    const QJsonObject clean = jsonObject(sidebandLines[0]);
    EXPECT_EQ(clean.value(u"noise").toObject().value(u"source").toString(), QStringLiteral("sidebands"));
    EXPECT_NEAR(clean.value(u"noise").toObject().value(u"sigma").toDouble(), 0.0, 1e-12);
    for (const char* key : {"fluxError", "equivalentWidthError", "centroidError"}) {
        EXPECT_NEAR(number(clean, key), 0.0, 1e-12) << key;
    }
}

// Noise-free data: the fit meets the profile itself, and its errors are numbers (near zero), never
// null or NaN, even where the noise estimate is zero. A spectrum without a line has nothing to fit.
TEST_F(MeasureCommandProgram, TheGaussianFitMeetsANoiseFreeProfile) {
    LineProfile line;
    line.slope = 0.01;
    write(QStringLiteral("emission.txt"), textSpectrum(line.samples()));
    std::vector<std::pair<double, double>> flat;
    for (int index = 0; index < 200; ++index) {
        flat.emplace_back(6500.0 + 0.1 * index, 1.0);
    }
    write(QStringLiteral("flat.txt"), textSpectrum(flat));

    const HalvaneRun run = measure(words({"emission.txt", "--range", "6540.5:6585.5"}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QList<QByteArray> lines = outputLines(run.standardOutput);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject result = jsonObject(lines[0]);
    const double flux = line.depth * line.sigma * sqrtTwoPi;
    const QJsonObject fit = result.value(u"gaussian").toObject();
    ASSERT_FALSE(fit.isEmpty()) << lines[0].toStdString();
    EXPECT_NEAR(number(fit, "centre"), line.centre, 1e-6);
    EXPECT_NEAR(number(fit, "sigma"), line.sigma, 1e-6);
    EXPECT_NEAR(number(fit, "fwhm"), fwhmPerSigma * line.sigma, 1e-5);
    EXPECT_NEAR(number(fit, "amplitude"), line.depth, 1e-6);
    EXPECT_NEAR(number(fit, "flux"), flux, 1e-5);
    EXPECT_NEAR(number(fit, "equivalentWidth"), -flux / line.continuum(line.centre), 1e-5);
    for (const char* key : {"centreError", "sigmaError", "amplitudeError", "fluxError"}) {
        EXPECT_NEAR(number(fit, key), 0.0, 1e-6) << key;
    }
    EXPECT_FALSE(result.value(u"flags").toArray().contains(QStringLiteral("fit")));

    const HalvaneRun none = measure(words({"flat.txt", "--range", "6505:6515", "--continuum", "normalised"}));
    const QList<QByteArray> noneLines = outputLines(none.standardOutput);
    ASSERT_EQ(noneLines.size(), 1);
    const QJsonObject nothing = jsonObject(noneLines[0]);
    EXPECT_TRUE(nothing.value(u"gaussian").isNull());
    EXPECT_TRUE(nothing.value(u"flags").toArray().contains(QStringLiteral("fit")))
        << noneLines[0].toStdString();
}

// Values that cannot be defined are null and say why in the flags.
TEST_F(MeasureCommandProgram, UndefinedValuesAreNullAndFlagged) {
    // A continuum below zero leaves W undefined.
    LineProfile negative;
    negative.continuumAtPivot = -1.0;
    write(QStringLiteral("negative.txt"), textSpectrum(negative.samples()));
    // A hole of 2 Å (40 spacings) on the line's flank.
    std::vector<std::pair<double, double>> holed;
    for (const auto& sample : LineProfile{}.samples()) {
        if (sample.first < 6558.0 || sample.first > 6560.0) {
            holed.push_back(sample);
        }
    }
    write(QStringLiteral("holed.txt"), textSpectrum(holed));

    const HalvaneRun run = measure(words({"negative.txt", "holed.txt", "--range", "6548:6578"}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QList<QByteArray> lines = outputLines(run.standardOutput);
    ASSERT_EQ(lines.size(), 2);

    const QJsonObject below = jsonObject(lines[0]);
    EXPECT_EQ(topLevelKeys(lines[0]), measurementKeys);
    EXPECT_TRUE(below.value(u"equivalentWidth").isNull());
    EXPECT_TRUE(below.value(u"equivalentWidthError").isNull());
    EXPECT_TRUE(below.value(u"flags").toArray().contains(QStringLiteral("continuum")))
        << lines[0].toStdString();
    EXPECT_NEAR(number(below, "flux"), 3.0 * 1.5 * sqrtTwoPi, 1e-6);

    const QJsonObject gapped = jsonObject(lines[1]);
    EXPECT_EQ(gapped.value(u"file").toString(), QStringLiteral("holed.txt"));
    EXPECT_TRUE(gapped.value(u"flags").toArray().contains(QStringLiteral("gap"))) << lines[1].toStdString();
}

// A file that cannot be loaded or measured gives its error object; the file after it is still
// measured, in argument order, and the status says something failed.
TEST_F(MeasureCommandProgram, FailuresGiveTheErrorObjectAndStatusOne) {
    write(QStringLiteral("line.txt"), textSpectrum(LineProfile{}.samples()));
    std::vector<std::pair<double, double>> partialCoverage;
    for (const auto& sample : LineProfile{}.samples()) {
        if (sample.first > 6560.0 && sample.first < 6570.0) {
            partialCoverage.push_back(sample);
        }
    }
    write(QStringLiteral("short.txt"), textSpectrum(partialCoverage));
    write(QStringLiteral("sparse.txt"),
          textSpectrum({{6540.0, 1.0}, {6549.0, 1.0}, {6560.0, 2.0}, {6570.0, 1.0}, {6590.0, 1.0}}));
    write(QStringLiteral("coarse.txt"), textSpectrum({{6540.0, 1.0},
                                                      {6550.0, 1.0},
                                                      {6555.0, 1.5},
                                                      {6560.0, 2.0},
                                                      {6570.0, 1.0},
                                                      {6580.0, 1.0},
                                                      {6590.0, 1.0}}));

    const struct {
        const char* failingFile;
        QStringList options;
        QString expectedError;
    } cases[] = {
        {"missing.txt", words({"--range", "6550:6575"}),
         QStringLiteral("The file \u201Cmissing.txt\u201D could not be read: No such file or directory.")},
        {"short.txt", words({"--range", "6550:6575"}),
         QStringLiteral("The line range reaches beyond the data.")},
        {"sparse.txt", words({"--range", "6550:6575"}),
         QStringLiteral("The line range holds fewer than 3 valid samples.")},
        {"coarse.txt", words({"--range", "6550:6575", "--continuum", "6575.5:6578"}),
         QStringLiteral("The continuum windows hold no valid samples.")},
    };
    for (const auto& c : cases) {
        const HalvaneRun run =
            measure(QStringList{QString::fromUtf8(c.failingFile), QStringLiteral("line.txt")} + c.options);
        EXPECT_EQ(run.exitCode, 1) << c.failingFile;
        const QList<QByteArray> lines = outputLines(run.standardOutput);
        ASSERT_EQ(lines.size(), 2) << c.failingFile;
        EXPECT_EQ(topLevelKeys(lines[0]), words({"file", "error"})) << c.failingFile;
        const QJsonObject failed = jsonObject(lines[0]);
        EXPECT_EQ(failed.value(u"file").toString(), QString::fromUtf8(c.failingFile));
        EXPECT_EQ(failed.value(u"error").toString(), c.expectedError) << c.failingFile;
        EXPECT_EQ(topLevelKeys(lines[1]), measurementKeys) << c.failingFile << ": the next file is measured";
    }
}

TEST_F(MeasureCommandProgram, UsageErrorsExitWithStatusTwoAndTheUsageOnStandardError) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {words({"line.txt"}), "halvane: --measure needs --range LO:HI\n"},
        {words({"--range", "1:2"}), "halvane: --measure needs at least one spectrum file\n"},
        {words({"line.txt", "--range", "6575:6550"}),
         "halvane: --range needs LO:HI with two finite wavelengths, LO below HI, not 6575:6550\n"},
        {words({"line.txt", "--range", "6550-6575"}),
         "halvane: --range needs LO:HI with two finite wavelengths, LO below HI, not 6550-6575\n"},
        {words({"line.txt", "--range", "6550:6575", "--sigma", "2"}), "halvane: unknown option --sigma\n"},
        {words({"line.txt", "--range", "6550:6575", "--continuum", "6500"}),
         "halvane: --continuum needs ends, normalised or one or two windows LO:HI[,LO:HI], LO below HI, not "
         "6500\n"},
    };
    for (const auto& c : cases) {
        const HalvaneRun run = measure(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.standardOutput.isEmpty()) << run.standardOutput.toStdString();
        EXPECT_TRUE(
            run.standardError.startsWith(QByteArray(QByteArray(c.message) + "\nUsage: halvane --measure")))
            << run.standardError.toStdString();
    }
    // The option is the mode: it cannot follow a file.
    const HalvaneRun late = runHalvane(words({"line.txt", "--measure", "--range", "1:2"}), folder.path());
    EXPECT_EQ(late.exitCode, 2);
    EXPECT_TRUE(late.standardError.startsWith("halvane: --measure must come first\n"))
        << late.standardError.toStdString();
}

} // namespace
