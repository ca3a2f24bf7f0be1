/*
 * Checks the pair cipher used for saved values: each random pair must change when enciphered and
 * come back when deciphered, fixed inputs must give pinned outputs, and protected counts must
 * reveal the number they hold, with the empty pair revealing zero.
 */
#include <gtest/gtest.h>

#include <random>

#include "ml/store/ValueCipher.h"

TEST(ValueCipher, RoundTripsEveryBlock) {
    // A fixed seed makes every run test the same 20000 pairs.
    std::mt19937 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        uint32_t y = random(), z = random();
        uint32_t a = y, b = z;
        encipherPair(a, b);
        EXPECT_FALSE(a == y && b == z);
        decipherPair(a, b);
        ASSERT_EQ(a, y);
        ASSERT_EQ(b, z);
    }
}

// Pins the cipher and its key: saved currency amounts depend on both.
TEST(ValueCipher, KnownAnswer) {
    uint32_t y = 0x01234567u, z = 0x89ABCDEFu;
    encipherPair(y, z);
    EXPECT_EQ(y, 0x077D4445u);
    EXPECT_EQ(z, 0x2BFE8EB1u);
    ProtectedPair empty = emptyProtectedPair();
    EXPECT_EQ(empty.first, 0x6D0D637Au);
    EXPECT_EQ(empty.second, 0xEC4D0DFEu);
}

TEST(ValueCipher, ProtectedCounts) {
    for (uint32_t count : {0u, 1u, 250u, 4000000000u}) {
        ProtectedPair pair = protectCount(count);
        EXPECT_EQ(revealCount(pair), count);
    }
    EXPECT_EQ(revealCount(emptyProtectedPair()), 0u);
}
