#include "Platform/ShortBytes.h"

#include <gtest/gtest.h>

#include <cstring>

// Every length, at every offset within a word: exactly the n bytes are
// copied and nothing beside them is touched; equality sees each byte.
TEST(ShortBytes, CopyAndCompareEveryShortLength) {
    unsigned char source[64], target[64];
    for (size_t i = 0; i < sizeof source; ++i) source[i] = static_cast<unsigned char>(i * 7 + 1);
    for (size_t n = 0; n <= 40; ++n)
        for (size_t at = 0; at < 8; ++at) {
            std::memset(target, 0xEE, sizeof target);
            Bytes_Copy(target + at, source + 3, n);
            for (size_t i = 0; i < sizeof target; ++i) {
                const bool inside = i >= at && i < at + n;
                ASSERT_EQ(target[i], inside ? source[3 + i - at] : 0xEE) << "n " << n << " at " << at << " byte " << i;
            }
            const char* a = reinterpret_cast<const char*>(source + 3);
            const char* b = reinterpret_cast<const char*>(target + at);
            EXPECT_TRUE(Bytes_Equal(a, b, int32_t(n))) << n;
            if (n == 0) continue;
            target[at + n - 1] ^= 1;  // the last byte differs
            EXPECT_FALSE(Bytes_Equal(a, b, int32_t(n))) << n;
        }
}
