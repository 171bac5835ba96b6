/*
 * Hashes three known messages with sha256Digest, from a one-block text to a million repeated
 * bytes. Each must give a 32-byte digest whose digestHex text matches the expected lowercase hex
 * exactly.
 */
#include "support/Sha256.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

struct DigestVector {
    const char* name;
    QByteArray message;
    const char* expectedHex;
};

// The three examples of FIPS 180-2 (Secure Hash Standard, 2002), Appendix B.1 to B.3.
const DigestVector fipsVectors[] = {
    {"B.1 one block", QByteArray("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"B.2 two blocks", QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"B.3 a million a", QByteArray(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, MatchesThePublishedExamplesOfTheStandard) {
    for (const DigestVector& vector : fipsVectors) {
        // Labels any failure with the vector's name, since all three run in one test.
        SCOPED_TRACE(vector.name);
        const QByteArray digest = sha256Digest(vector.message);
        EXPECT_EQ(digest.size(), 32);
        EXPECT_EQ(digestHex(digest), QString::fromLatin1(vector.expectedHex));
    }
}

} // namespace
