/*
 * Hashes bytes with FNV-1a, either one by one or in blocks whose effect is remembered from the
 * call before. Feed compares each block with its stored copy, applies the remembered sum or works
 * it out through Fnv::Bytes, and hashes the rest plainly.
 */
#include "FnvBlocks.h"

#include <cstring>

#include "HashOptimised.h"

SIM_HASH_OPTIMISED_BEGIN

namespace sim {

namespace {

constexpr uint64_t kFnvPrime = 1099511628211ull;

constexpr uint64_t PrimePower(size_t n) {
    uint64_t p = 1;
    for (size_t i = 0; i < n; ++i) p *= kFnvPrime;
    return p;
}

constexpr uint64_t kBlockPower = PrimePower(FnvBlocks::kBlock);

}  // namespace

void Fnv::Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t v = h;
    for (size_t i = 0; i < n; ++i) v = (v ^ p[i]) * kFnvPrime;
    h = v;
}

void FnvBlocks::Feed(Fnv& f, const uint8_t* data, size_t n) {
    const size_t count = n / kBlock;
    // Taken before the resize: blocks from here on are new, and their stored bytes must not count
    // as a match.
    const size_t kept = blocks_.size() < count ? blocks_.size() : count;
    if (blocks_.size() != count) {
        blocks_.resize(count);
        kept_.resize(count * kBlock);
    }
    Block* blocks = blocks_.data();
    uint8_t* old = kept_.data();
    for (size_t j = 0; j < count; ++j) {
        const uint8_t* bytes = data + j * kBlock;
        Block& block = blocks[j];
        if (j >= kept || std::memcmp(bytes, old + j * kBlock, kBlock) != 0) {
            std::memcpy(old + j * kBlock, bytes, kBlock);
            std::memset(block.add, 0, sizeof block.add);
        }
        // 0 stands for "not worked out yet": a true 0 is worked out again
        // each time, which costs time, never the value.
        const unsigned low = f.h & 0xff;
        uint64_t add = block.add[low];
        if (add == 0) {
            Fnv from{low};
            // Starting from the low byte alone is enough, since the sum depends on nothing else of
            // the hash. The subtraction wraps modulo 2^64, as the hash does.
            from.Bytes(bytes, kBlock);
            add = block.add[low] = from.h - low * kBlockPower;
        }
        f.h = f.h * kBlockPower + add;
    }
    f.Bytes(data + count * kBlock, n - count * kBlock);
}

}  // namespace sim

SIM_HASH_OPTIMISED_END
