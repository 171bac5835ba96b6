#pragma once

// Compares two reads of a spectrum file: the same error, or the same data bit for bit (points,
// display points, range, buckets, names, header text; never the random point id base).

#include "reduction/PointSamples.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace halvane::testing_support {

/// Adds a failure naming `context` for every way `actual` differs from `expected`.
inline void expectSameRead(const Result<ParsedData, FITSError>& actual,
                           const Result<ParsedData, FITSError>& expected, const std::string& context) {
    ASSERT_EQ(actual.hasValue(), expected.hasValue())
        << context << ": " << (actual ? expected.error() : actual.error()).message.toStdString();
    if (!expected) {
        EXPECT_EQ(actual.error(), expected.error())
            << context << ": " << actual.error().message.toStdString();
        return;
    }
    EXPECT_EQ(sampleBitsOf(actual->points), sampleBitsOf(expected->points)) << context;
    EXPECT_EQ(sampleBitsOf(actual->displayPoints), sampleBitsOf(expected->displayPoints)) << context;
    EXPECT_EQ(actual->range, expected->range) << context;
    EXPECT_EQ(actual->buckets, expected->buckets) << context;
    EXPECT_EQ(actual->metadata, expected->metadata) << context;
    EXPECT_EQ(actual->headerText, expected->headerText) << context;
}

} // namespace halvane::testing_support
