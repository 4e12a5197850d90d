#pragma once
// The 64-bit FNV-1a of the state hash, and a cheaper way through long byte
// strings that come back mostly unchanged from one step to the next (the
// recorded input maps, the globals).
//
// A byte's step, h = (h ^ b) * P, changes only h's low byte before the
// product: h ^ b = h + d, where d follows from b and h's low byte alone,
// and h's low byte after the step follows from its low byte before. Over a
// block of n bytes h therefore ends as h * P^n + A(L), where A depends on
// the block's bytes and on L, h's low byte at the block's start. A block
// that holds the same bytes as at the last call reuses the A(L) it has
// worked out; an L not met yet costs one pass over the block. The value is
// always that of hashing every byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void Bytes(const void* data, size_t n);
    template <class T>
    void Of(const T& v) {
        Bytes(&v, sizeof v);
    }
};

// One per stretch of the state that keeps its place in the byte order.
class FnvBlocks {
public:
    static constexpr size_t kBlock = 512;

    // The same as f.Bytes(data, n).
    void Feed(Fnv& f, const uint8_t* data, size_t n);

private:
    struct Block {
        uint64_t add[256];  // by the hash's low byte at the block's start
    };
    std::vector<uint8_t> kept_;  // the last call's whole blocks
    std::vector<Block> blocks_;
};

}  // namespace sim
