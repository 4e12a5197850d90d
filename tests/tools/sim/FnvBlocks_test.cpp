// The state hash feeds its long stretches through FnvBlocks, which reuses
// what it worked out for a block that comes back unchanged: the value must
// be that of hashing every byte, whatever changed since the last call and
// whatever the hash stood at before.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sim/FnvBlocks.h"

namespace {

using sim::Fnv;
using sim::FnvBlocks;

uint64_t Straight(uint64_t start, const std::vector<uint8_t>& bytes) {
    Fnv f{start};
    f.Bytes(bytes.data(), bytes.size());
    return f.h;
}

TEST(FnvBlocks, FnvIsTheStandardSixtyFourBitOne) {
    const struct {
        std::string text;
        uint64_t hash;
    } cases[] = {{"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
    for (const auto& c : cases) {
        Fnv f;
        f.Bytes(c.text.data(), c.text.size());
        EXPECT_EQ(f.h, c.hash) << c.text;
    }
}

// One FnvBlocks through a run of calls, as a stretch of the state goes
// through it step after step; each call from many starting hashes, so that
// every low byte is met, most of them more than once.
TEST(FnvBlocks, EveryCallHashesAsEveryByteWould) {
    const size_t block = FnvBlocks::kBlock;
    std::mt19937_64 random(95);
    std::vector<uint8_t> bytes(5 * block + 77);
    for (auto& b : bytes) b = uint8_t(random());
    struct Step {
        const char* what;
        void (*change)(std::vector<uint8_t>&, size_t block);
    };
    const Step steps[] = {
        {"first", [](std::vector<uint8_t>&, size_t) {}},
        {"unchanged", [](std::vector<uint8_t>&, size_t) {}},
        {"a byte of the second block", [](std::vector<uint8_t>& b, size_t k) { b[k + 3] ^= 0x40; }},
        {"the last byte of a block", [](std::vector<uint8_t>& b, size_t k) { b[3 * k - 1] += 1; }},
        {"a byte of the tail", [](std::vector<uint8_t>& b, size_t) { b.back() ^= 1; }},
        {"grown by a block and a half", [](std::vector<uint8_t>& b, size_t k) { b.resize(b.size() + k + k / 2, 7); }},
        {"shrunk to whole blocks", [](std::vector<uint8_t>& b, size_t k) { b.resize(3 * k); }},
        {"grown again", [](std::vector<uint8_t>& b, size_t k) { b.resize(6 * k + 1, 9); }},
        {"shorter than a block", [](std::vector<uint8_t>& b, size_t k) { b.resize(k - 1); }},
        {"empty", [](std::vector<uint8_t>& b, size_t) { b.clear(); }},
        {"back to blocks", [](std::vector<uint8_t>& b, size_t k) { b.assign(2 * k, 0); }},
    };
    FnvBlocks blocks;
    std::mt19937_64 starts(7);
    for (const Step& step : steps) {
        step.change(bytes, block);
        for (int i = 0; i < 600; ++i) {
            const uint64_t start = starts();
            Fnv f{start};
            blocks.Feed(f, bytes.data(), bytes.size());
            ASSERT_EQ(f.h, Straight(start, bytes)) << step.what << ", start " << start;
        }
    }
}

}  // namespace
