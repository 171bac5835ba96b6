/*
 * Checks that LinearAxisBlockDecode, which reads samples in pairs, gives exactly what decodeBlock
 * gives when it calls a per-sample lambda on the same block. A seeded random sweep builds
 * big-endian float64, float32 and int16 images full of awkward values, picks an axis, scale, zero
 * and block, and runs both NonFiniteSamples policies on each image. A second test puts one NaN or
 * infinity at every position of a short block and checks that the rejecting policy flags it and
 * the leaving-out policy drops only that sample.
 */
#include "io/LinearAxisBlockDecode.h"

#include "reduction/PointSamples.h"

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

using namespace halvane;
using halvane::testing_support::sampleBitsOf;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();

// The awkward values a sample can hold, each drawn now and then among ordinary ones.
double awkwardOrOrdinary(std::mt19937_64& random, int awkwardPercent) {
    // Covers both signs of NaN, infinity and zero, the smallest subnormal, a negative subnormal,
    // the largest finite magnitudes and plus or minus one.
    static constexpr double awkward[] = {quietNaN,
                                         -quietNaN,
                                         infinity,
                                         -infinity,
                                         0.0,
                                         -0.0,
                                         std::numeric_limits<double>::denorm_min(),
                                         -std::numeric_limits<double>::min() / 3.0,
                                         std::numeric_limits<double>::max(),
                                         -std::numeric_limits<double>::max(),
                                         1.0,
                                         -1.0};
    // With awkwardPercent 0 this never draws from the table, and with 100 it always does.
    if (int(random() % 100) < awkwardPercent) {
        return awkward[random() % std::size(awkward)];
    }
    return std::uniform_real_distribution<double>(-1e6, 1e6)(random);
}

// An image's data as a FITS writer stores it: big-endian samples of `sampleBytes` each.
QByteArray bigEndianSamples(const std::vector<double>& values, int bitpix) {
    // The sample width in bytes: -64 gives 8, -32 gives 4 and 16 gives 2.
    const qsizetype width = std::abs(bitpix) / 8;
    QByteArray bytes(qsizetype(values.size()) * width, '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        uchar* const cell = reinterpret_cast<uchar*>(bytes.data()) + qsizetype(i) * width;
        const double value = values[i];
        if (bitpix == -64) {
            qToBigEndian(std::bit_cast<quint64>(value), cell);
        } else if (bitpix == -32) {
            qToBigEndian(std::bit_cast<quint32>(float(value)), cell);
        } else { // 16: whatever integer the value's bits give
            // Takes bits 7 to 22 of the double, so ordinary doubles give varied integers of either
            // sign; 1.0, for example, gives 0. Int16 samples are never non-finite, so any
            // non-finite intensity here must come from the scale or the zero.
            qToBigEndian(quint16(std::bit_cast<std::uint64_t>(value) >> 7), cell);
        }
    }
    return bytes;
}

// Each reader takes a sample index and reads at the byte offset width times index.
double float64At(const uchar* bytes, qsizetype i) {
    return std::bit_cast<double>(qFromBigEndian<quint64>(bytes + 8 * i));
}
double float32At(const uchar* bytes, qsizetype i) {
    return double(std::bit_cast<float>(qFromBigEndian<quint32>(bytes + 4 * i)));
}
double int16At(const uchar* bytes, qsizetype i) {
    return double(qFromBigEndian<qint16>(bytes + 2 * i));
}

// The samples from `from` up to but not including `to` form the block, so its length is to - from.
struct DecodeCase {
    FitsSpectralAxis axis;
    double scale = 1.0;
    double zero = 0.0;
    qsizetype from = 0;
    qsizetype to = 0;
};

// The pair decode against the per-sample formula on the same block: the same kept count, the same
// points to the bit, and the same verdict on the intensities.
template <NonFiniteSamples policy, typename Decode, typename RawPair>
void expectSameAsSampleBySample(const QByteArray& bytes, Decode decode, RawPair rawPair,
                                const DecodeCase& c) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const FitsSpectralAxis axis = c.axis;
    const double scale = c.scale;
    const double zero = c.zero;
    // The reference decode computes the wavelength from the axis and the intensity as raw times
    // scale plus zero, one sample at a time, and both decodes receive this same lambda.
    const auto sampleAt = [axis, data, zero, scale, decode](qsizetype i) {
        return DecodedSample{axis.linearValue(i), decode(data, i) * scale + zero};
    };
    const std::size_t length = std::size_t(c.to - c.from);
    // Poisoned buffers: a sample left unwritten shows.
    PointList expected(length, DataPoint{-7.0, -7.0});
    PointList actual(length, DataPoint{-7.0, -7.0});
    const DecodedBlock plain = decodeBlock<policy>(sampleAt, c.from, c.to, expected.data());
    const DecodedBlock paired =
        LinearAxisBlockDecode<RawPair>{rawPair, axis, scale, zero}.template decode<policy>(
            sampleAt, c.from, c.to, actual.data());
    // Asserted rather than expected, so the resizes below never keep a slot that one decode left
    // unwritten.
    ASSERT_EQ(paired.keptCount, plain.keptCount);
    expected.resize(plain.keptCount);
    actual.resize(paired.keptCount);
    // Comparing bit patterns tells NaNs, -0.0 and 0.0 apart, which a plain comparison of doubles
    // would not.
    EXPECT_EQ(sampleBitsOf(actual), sampleBitsOf(expected));
    // Only whether intensityCheck is zero is compared, not its value.
    EXPECT_EQ(paired.intensityCheck == 0.0, plain.intensityCheck == 0.0);
}

DecodeCase randomCase(std::mt19937_64& random, qsizetype sampleCount) {
    DecodeCase c;
    // Axes from ordinary to overflowing part way (infinite wavelengths), with steps of either sign
    // and fractional reference pixels.
    const double increments[] = {0.001, 0.05, -0.25, 1.0, 1e306, -3e306, 3e-320};
    c.axis.increment = increments[random() % std::size(increments)];
    // Reference pixels run from -20 to 20, half of them shifted by 0.5.
    c.axis.referencePixel = double(int(random() % 41) - 20) + (random() % 2 == 0 ? 0.0 : 0.5);
    // One axis in five starts at 1.7e308, so large steps carry later wavelengths to infinity.
    c.axis.referenceValue =
        random() % 5 == 0 ? 1.7e308 : std::uniform_real_distribution<double>(-1e4, 9e4)(random);
    const double scales[] = {1.0, 0.5, -2.0, 0.0, 1e300, 3.0e-5};
    c.scale = scales[random() % std::size(scales)];
    c.zero = random() % 3 == 0 ? 0.0 : awkwardOrOrdinary(random, 15);
    // Blocks that start on odd and even samples, of odd and even lengths, down to one sample.
    c.from = qsizetype(random() % std::uint64_t(sampleCount));
    c.to = c.from + 1 + qsizetype(random() % std::uint64_t(sampleCount - c.from));
    return c;
}

void expectEveryTypeAndPolicyAgrees(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const qsizetype sampleCount = 1 + qsizetype(random() % 300);
    const int awkwardPercent = int(random() % 4) * 5; // none, or one sample in 20, 10 or about 7
    std::vector<double> values(static_cast<std::size_t>(sampleCount));
    for (double& value : values) {
        value = awkwardOrOrdinary(random, awkwardPercent);
    }
    const DecodeCase c = randomCase(random, sampleCount);
    std::ostringstream name;
    // Hexfloat prints each double exactly, so a failing case can be read off the trace.
    name << std::hexfloat << "seed " << seed << ": " << sampleCount << " samples, block " << c.from << ".."
         << c.to << ", axis " << c.axis.referenceValue << " + (pixel - " << c.axis.referencePixel << ") * "
         << c.axis.increment << ", scale " << c.scale << ", zero " << c.zero;
    SCOPED_TRACE(name.str());

    const QByteArray float64 = bigEndianSamples(values, -64);
    const auto* float64Data = reinterpret_cast<const uchar*>(float64.constData());
    expectSameAsSampleBySample<NonFiniteSamples::rejectFile>(float64, float64At,
                                                             BigEndianFloat64Pair{float64Data}, c);
    expectSameAsSampleBySample<NonFiniteSamples::leaveOut>(float64, float64At,
                                                           BigEndianFloat64Pair{float64Data}, c);

    const QByteArray float32 = bigEndianSamples(values, -32);
    const auto* float32Data = reinterpret_cast<const uchar*>(float32.constData());
    using Float32Pair = DecodedPair<decltype(&float32At)>;
    expectSameAsSampleBySample<NonFiniteSamples::rejectFile>(float32, float32At,
                                                             Float32Pair{float32Data, float32At}, c);
    expectSameAsSampleBySample<NonFiniteSamples::leaveOut>(float32, float32At,
                                                           Float32Pair{float32Data, float32At}, c);

    const QByteArray int16 = bigEndianSamples(values, 16);
    const auto* int16Data = reinterpret_cast<const uchar*>(int16.constData());
    using Int16Pair = DecodedPair<decltype(&int16At)>;
    expectSameAsSampleBySample<NonFiniteSamples::rejectFile>(int16, int16At, Int16Pair{int16Data, int16At},
                                                             c);
    expectSameAsSampleBySample<NonFiniteSamples::leaveOut>(int16, int16At, Int16Pair{int16Data, int16At}, c);
}

TEST(LinearAxisBlockDecodeTest, PairsDecodeExactlyAsSampleBySampleOnSeededImages) {
    // Setting HALVANE_TEST_SEED replays a single seed instead of the whole sweep.
    const QByteArray requestedSeed = qgetenv("HALVANE_TEST_SEED");
    if (!requestedSeed.isEmpty()) {
        expectEveryTypeAndPolicyAgrees(requestedSeed.toULongLong());
        return;
    }
    constexpr std::uint64_t firstSeed = 5200;
    // Seeds 5200 to 8199, each giving its own image and case.
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 3000; ++seed) {
        expectEveryTypeAndPolicyAgrees(seed);
        // Stops at the first failing seed, so the message names the seed to replay.
        if (::testing::Test::HasFailure()) {
            FAIL() << "rerun it alone with HALVANE_TEST_SEED=" << seed;
        }
    }
}

// One non-finite sample at each position of a short block: the rejecting decode must notice it
// wherever it is (first or second of a pair, or the odd last sample), and the leaving-out decode
// must drop exactly that sample.
TEST(LinearAxisBlockDecodeTest, NoticesOneNonFiniteSampleAtEveryPosition) {
    for (const double fault : {quietNaN, infinity, -infinity}) {
        // Lengths 1 and 5 end on an unpaired sample, and 2 and 8 consist only of pairs.
        for (qsizetype length : {1, 2, 5, 8}) {
            for (qsizetype position = 0; position < length; ++position) {
                SCOPED_TRACE(testing::Message() << fault << " at " << position << " of " << length);
                std::vector<double> values(std::size_t(length), 2.5);
                values[std::size_t(position)] = fault;
                const QByteArray bytes = bigEndianSamples(values, -64);
                const BigEndianFloat64Pair pair{reinterpret_cast<const uchar*>(bytes.constData())};
                const LinearAxisBlockDecode<BigEndianFloat64Pair> decode{
                    pair, FitsSpectralAxis{4000.0, 0.5, 1.0}, 1.0, 0.0};
                // Spells out the axis by hand: sample i sits at pixel i+1, so sample 0 is at 4000
                // and each following sample lies 0.5 further on.
                const auto sampleAt = [&pair](qsizetype i) {
                    return DecodedSample{(double(i + 1) - 1.0) * 0.5 + 4000.0, float64At(pair.data, i)};
                };
                // Both decodes write into this one buffer, and the leaving-out decode overwrites
                // what the rejecting decode left there.
                PointList points(static_cast<std::size_t>(length));
                const DecodedBlock rejecting =
                    decode.decode<NonFiniteSamples::rejectFile>(sampleAt, 0, length, points.data());
                // The rejecting decode keeps every sample and marks the block through a NaN
                // intensity check.
                EXPECT_EQ(rejecting.keptCount, std::size_t(length));
                EXPECT_TRUE(std::isnan(rejecting.intensityCheck));

                const DecodedBlock leavingOut =
                    decode.decode<NonFiniteSamples::leaveOut>(sampleAt, 0, length, points.data());
                ASSERT_EQ(leavingOut.keptCount, std::size_t(length - 1));
                for (std::size_t k = 0; k < leavingOut.keptCount; ++k) {
                    // Kept points after the dropped sample shift by one: with length 5 and the
                    // fault at 2, points 0 to 3 come from samples 0, 1, 3 and 4.
                    const qsizetype sample = qsizetype(k) < position ? qsizetype(k) : qsizetype(k) + 1;
                    EXPECT_EQ(points[k].wavelength, 4000.0 + 0.5 * double(sample)) << "kept point " << k;
                    EXPECT_EQ(points[k].intensity, 2.5) << "kept point " << k;
                }
            }
        }
    }
}

} // namespace
