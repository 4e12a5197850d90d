/*
 * Computes an MD5 digest piece by piece: whole 64-byte blocks are mixed into the four-word state
 * at once, and the remainder waits in the context for more input. A context goes through MD5_Init,
 * then any number of MD5_Update calls, then MD5_Final, and only then MD5_ToText. Final sends its
 * padding and length through Update as ordinary input. It leaves count and state as they are, so a
 * new message needs MD5_Init again.
 */
#include "Support/MD5.h"

#include <cstdio>
#include <cstring>

#include "Platform/LittleEndian.h"

namespace {

inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Per-round shift amounts and the sine-derived constants of RFC 1321.
const int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

void Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LittleEndian_Read32(block + i * 4);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four words rotate roles each step; d is saved first because c overwrites it before
        // it can become the new a.
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5_Init(MD5Context* ctx) {
    ctx->count[0] = ctx->count[1] = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    memset(ctx->buffer, 0, sizeof ctx->buffer);
    memset(ctx->digest, 0, sizeof ctx->digest);
}

void MD5_Update(MD5Context* ctx, const void* bytes, size_t length) {
    if (length == 0) return;  // nothing to add; the bytes may then be null (an empty text)
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // The count is in bits, so 800 bits are 100 bytes, of which 36 lie in the buffer.
    size_t index = (ctx->count[0] >> 3) & 63;

    uint64_t bits = uint64_t(length) << 3;
    uint32_t low = ctx->count[0] + uint32_t(bits);
    // Unsigned addition wraps, so a sum below the old value means a carry into the high word.
    if (low < ctx->count[0]) ctx->count[1]++;
    ctx->count[0] = low;
    ctx->count[1] += uint32_t(bits >> 32);

    size_t room = 64 - index;
    size_t i = 0;
    // Top up the buffered block first, then hash full blocks straight from the input. After this
    // fewer than 64 bytes are left to store.
    if (length >= room) {
        memcpy(ctx->buffer + index, in, room);
        Transform(ctx->state, ctx->buffer);
        for (i = room; i + 63 < length; i += 64) Transform(ctx->state, in + i);
        index = 0;
    }
    memcpy(ctx->buffer + index, in + i, length - i);
}

void MD5_Final(MD5Context* ctx) {
    uint8_t lengthBytes[8];
    // The length is saved before padding, because MD5_Update adds the padding to the count as
    // well.
    for (int i = 0; i < 8; ++i) lengthBytes[i] = uint8_t(ctx->count[i / 4] >> ((i % 4) * 8));

    static const uint8_t kPadding[64] = {0x80};
    size_t index = (ctx->count[0] >> 3) & 63;
    // Pads to 56 modulo 64, leaving 8 bytes for the length, and adds at least the 0x80 byte. With
    // 3 bytes buffered it adds 53; with 56 buffered it adds 64 and spills into another block.
    size_t padLength = index < 56 ? 56 - index : 120 - index;
    MD5_Update(ctx, kPadding, padLength);
    MD5_Update(ctx, lengthBytes, 8);

    for (int i = 0; i < 16; ++i) ctx->digest[i] = uint8_t(ctx->state[i / 4] >> ((i % 4) * 8));
}

void MD5_ToText(const MD5Context* ctx, char out[33]) {
    // Each call writes two digits and a terminator that the next call overwrites; the last one
    // lands in out[32].
    for (int i = 0; i < 16; ++i) snprintf(out + i * 2, 3, "%02x", ctx->digest[i]);
}
