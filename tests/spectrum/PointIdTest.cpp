/*
 * Checks derivedPointId, which turns a series' base UUID and a point's index into that point's id.
 * The first test runs every base over awkwardIndices and requires the version and variant fields
 * to survive. The second pins exact ids where adding the index carries out of the low 62 random
 * bits, past the version nibble, or wraps. The third requires ids that are distinct and repeatable
 * across several bases.
 */
#include "spectrum/PointId.h"

#include "support/Uuid.h"

#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using namespace halvane;

namespace {

// Indices near every power of two and across the carry out of the 62 low random bits.
std::vector<std::size_t> awkwardIndices() {
    std::vector<std::size_t> indices;
    // 0 to 4999 cover ordinary series, including index 0, which must give the base itself.
    for (std::size_t i = 0; i < 5000; ++i) {
        indices.push_back(i);
    }
    // Bit 13 is 8192, the first power above 4999, so no index repeats. Bit 62 reaches past the low
    // random bits and bit 63 is the top bit of std::size_t, giving 5000 + 51 × 3 = 5153 indices.
    for (int bit = 13; bit < 64; ++bit) {
        const std::size_t power = std::size_t(1) << bit;
        indices.push_back(power - 1);
        indices.push_back(power);
        indices.push_back(power + 1);
    }
    return indices;
}

} // namespace

TEST(DerivedPointId, KeepsVersion4AndTheDceVariantForEveryIndex) {
    // The all-ones base has every random bit set, so index 1 already wraps. The last base has all
    // but its low four random bits set, so any index from 16 up carries out of the low 62 bits.
    const std::vector<QUuid> bases = {
        makeRandomUuid(), QUuid::fromString(QStringLiteral("{ffffffff-ffff-4fff-bfff-ffffffffffff}")),
        QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000000}")),
        QUuid::fromString(QStringLiteral("{12345678-9abc-4def-bfff-fffffffffff0}"))};
    for (const QUuid& base : bases) {
        for (const std::size_t index : awkwardIndices()) {
            const QUuid id = derivedPointId(base, index);
            ASSERT_EQ(id.version(), QUuid::Random) << base.toString().toStdString() << " index " << index;
            ASSERT_EQ(id.variant(), QUuid::DCE) << base.toString().toStdString() << " index " << index;
        }
    }
}

TEST(DerivedPointId, AddsTheIndexToTheRandomBitsCarryingPastVersionAndVariant) {
    struct Case {
        const char* name;
        const char* base;
        std::size_t index;
        const char* expected;
    };
    // Worked case: in ...-bfff-ffffffffffff the variant 10 is followed by 62 ones. Adding 1 clears
    // those ones, leaves the variant in place and raises the 4000 group to 4001.
    const Case cases[] = {
        {"index 0 is the base", "{0f8fad5b-d9cb-469f-a165-70867728950e}", 0,
         "{0f8fad5b-d9cb-469f-a165-70867728950e}"},
        {"low bits", "{0f8fad5b-d9cb-469f-a165-70867728950e}", 0x10,
         "{0f8fad5b-d9cb-469f-a165-70867728951e}"},
        {"carry past the variant bits", "{00000000-0000-4000-bfff-ffffffffffff}", 1,
         "{00000000-0000-4001-8000-000000000000}"},
        {"carry past the version nibble", "{00000000-0000-4fff-bfff-ffffffffffff}", 1,
         "{00000000-0001-4000-8000-000000000000}"},
        {"wraps around all 122 random bits", "{ffffffff-ffff-4fff-bfff-ffffffffffff}", 1,
         "{00000000-0000-4000-8000-000000000000}"},
        {"index above the low random bits", "{00000000-0000-4000-8000-000000000000}", std::size_t(1) << 62,
         "{00000000-0000-4001-8000-000000000000}"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(derivedPointId(QUuid::fromString(QLatin1StringView(test.base)), test.index),
                  QUuid::fromString(QLatin1StringView(test.expected)))
            << test.name;
    }
}

TEST(DerivedPointId, DistinctWithinASeriesAndAcrossSeries) {
    const std::vector<std::size_t> indices = awkwardIndices();
    QSet<QUuid> seen;
    // The last base has its low random bits nearly full, so most of its ids carry.
    const std::vector<QUuid> bases = {
        makeRandomUuid(), makeRandomUuid(), makeRandomUuid(),
        QUuid::fromString(QStringLiteral("{6a1c3e5f-0b2d-4e8f-bfff-ffffffffff00}"))};
    for (const QUuid& base : bases) {
        for (const std::size_t index : indices) {
            const QUuid id = derivedPointId(base, index);
            ASSERT_FALSE(seen.contains(id)) << base.toString().toStdString() << " index " << index;
            seen.insert(id);
            // The same point always has the same id.
            ASSERT_EQ(derivedPointId(base, index), id);
        }
    }
    // 4 bases × 5153 indices = 20612 ids, which needs the indices of awkwardIndices to be
    // distinct.
    EXPECT_EQ(seen.size(), qsizetype(bases.size() * indices.size()));
}
