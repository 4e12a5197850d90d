/*
 * Keeps sixteen state words and an index that steps backwards round them; seeding fills the words
 * and each draw rewrites two. Real and integer results both come from that one step, so the order
 * of calls decides who gets which number.
 */
#include "Platform/Random.h"

namespace {

uint32_t s_state[16];
uint32_t s_index = 0;
int32_t s_seed = 0;
uint32_t s_mask = 0xDA442D24u;
uint64_t s_draws = 0;

}  // namespace

int64_t g_RandomizeClock = -1;

int32_t Random_SetSeed(int32_t seed) {
    s_seed = seed;
    // The full 31-bit value feeds the next step, unlike the 15-bit rand().
    int32_t x = seed;
    for (uint32_t& word : s_state) {
        // Unsigned arithmetic wraps where int32_t would overflow. Seed 0 gives the step 2531011,
        // whose upper bits make the first word 38.
        const int32_t step = static_cast<int32_t>(static_cast<uint32_t>(x) * 214013u + 2531011u);
        x = (step >> 16) & 0x7fffffff;
        word = static_cast<uint32_t>(x);
    }
    s_index = 0;
    return seed;
}

int32_t Random_GetSeed() { return s_seed; }

void Random_GetState(uint32_t state[16], uint32_t* index) {
    for (int i = 0; i < 16; ++i) state[i] = s_state[i];
    *index = s_index;
}

// Leaves state and index alone, so switching affects only later draws.
void Random_SelectVersion(bool oldVersion) { s_mask = oldVersion ? 0xDA442D20u : 0xDA442D24u; }

uint32_t Random_NextUInt32() {
    ++s_draws;
    uint32_t* V = s_state;
    uint32_t a = V[s_index];
    // The unsigned index may wrap below 0: from index 0, the mask turns -3 into 13.
    uint32_t c = V[(s_index - 3) & 15];
    const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = V[(s_index - 7) & 15];
    c ^= c >> 11;
    a = V[s_index] = b ^ c;
    const uint32_t d = a ^ ((a << 5) & s_mask);
    s_index = (s_index - 1) & 15;
    a = V[s_index];
    V[s_index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return V[s_index];
}

double Random_Real(double x) {
    return x * static_cast<double>(Random_NextUInt32()) * (1.0 / 4294967296.0);
}

int32_t Random_Int(int32_t n) {
    // choose() with no arguments and other script-driven callers can pass
    // 0; a modulo by zero would crash the game.
    if (n == 0) return 0;
    // Negating as unsigned also holds for the lowest int32_t. For n = -5 the result is 0 to 4.
    const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return static_cast<int32_t>(Random_NextUInt32() % magnitude);
}

uint64_t Random_DrawCount() { return s_draws; }
