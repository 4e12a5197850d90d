#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "Platform/Random.h"

namespace {

// First outputs after the engine's start-up seed, worked out separately
// from the seeding rule (x = ((x * 214013 + 2531011) >> 16) & 0x7fffffff
// in signed 32-bit arithmetic, 16 times) and the WELL512a step.
const uint32_t kFirstOutputs[] = {0xc211dab9, 0x294915e0, 0xdd6cdf0f, 0x6805ca25,
                                  0x5875be42, 0x9035c945, 0x21152ea9, 0x32793d7f};

TEST(Random, StartUpSeedGivesThePinnedSequence) {
    Random_SelectVersion(false);
    EXPECT_EQ(Random_SetSeed(2101988), 2101988);
    EXPECT_EQ(Random_GetSeed(), 2101988);
    for (uint32_t expected : kFirstOutputs) EXPECT_EQ(Random_NextUInt32(), expected);
    // The index wraps around the 16 state words many times.
    for (int i = 8; i < 16; ++i) Random_NextUInt32();
    EXPECT_EQ(Random_NextUInt32(), 0x3990594bu);
    EXPECT_EQ(Random_NextUInt32(), 0xdb993634u);
    EXPECT_EQ(Random_NextUInt32(), 0xc4cc6001u);
    EXPECT_EQ(Random_NextUInt32(), 0x1e84e447u);
    for (int i = 20; i < 999; ++i) Random_NextUInt32();
    EXPECT_EQ(Random_NextUInt32(), 0xcab29beau);
}

TEST(Random, OtherSeedsIncludingNegativeOnes) {
    Random_SetSeed(0);
    EXPECT_EQ(Random_NextUInt32(), 0xcdc05dcfu);
    EXPECT_EQ(Random_NextUInt32(), 0xf6780aefu);
    Random_SetSeed(-1);
    EXPECT_EQ(Random_NextUInt32(), 0x9720e69du);
    EXPECT_EQ(Random_NextUInt32(), 0x97b8085du);
}

TEST(Random, IntAndRealDrawFromTheSameSequence) {
    Random_SetSeed(2101988);
    EXPECT_EQ(Random_Int(6), 5);
    EXPECT_EQ(Random_Int(-6), 2);  // the absolute value of n
    EXPECT_EQ(Random_Int(100), 27);
    EXPECT_DOUBLE_EQ(Random_Real(10.0), 4.063383426982909);
    Random_SetSeed(2101988);
    EXPECT_DOUBLE_EQ(Random_Real(10.0), 7.580849363002926);
    EXPECT_DOUBLE_EQ(Random_Real(10.0), 1.6127144545316696);
}

// Every number given counts once, whatever asked for it; Int(0), which
// draws nothing, counts nothing; seeding does not reset the count.
TEST(Random, TheDrawCounterCountsEveryNumberGiven) {
    const uint64_t before = Random_DrawCount();
    Random_NextUInt32();
    Random_Real(1.0);
    Random_Int(7);
    Random_Int(0);
    EXPECT_EQ(Random_DrawCount(), before + 3);
    Random_SetSeed(5);
    EXPECT_EQ(Random_DrawCount(), before + 3);
}

TEST(Random, IntOfZeroIsZeroAndExtremesAreDefined) {
    Random_SetSeed(2101988);
    EXPECT_EQ(Random_Int(0), 0);
    EXPECT_EQ(Random_NextUInt32(), kFirstOutputs[0]);  // nothing was drawn
    const int32_t r = Random_Int(INT_MIN);
    EXPECT_GE(r, 0);
    EXPECT_EQ(static_cast<uint32_t>(r), kFirstOutputs[1] % 0x80000000u);
    EXPECT_EQ(Random_Int(1), 0);
}

}  // namespace
