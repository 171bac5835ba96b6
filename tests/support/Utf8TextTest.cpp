/*
 * Checks that decodeUtf8Strictly drops a leading byte order mark and decodes multi-byte UTF-8, and
 * that Latin-1 bytes or a truncated sequence give nullopt.
 */
#include "support/Utf8Text.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

TEST(Utf8Text, DecodesStrictUtf8AndSkipsAByteOrderMark) {
    EXPECT_EQ(decodeUtf8Strictly("\xEF\xBB\xBFList name,x"), QStringLiteral("List name,x"));
    EXPECT_EQ(decodeUtf8Strictly("H\xCE\xB2,4861"), QStringLiteral("Hβ,4861"));
    EXPECT_EQ(decodeUtf8Strictly("Latin-1 \xE9t\xE9"), std::nullopt);
    EXPECT_EQ(decodeUtf8Strictly("cut \xE2\x82"), std::nullopt);
    EXPECT_EQ(decodeUtf8Strictly(""), QString());
}

} // namespace
