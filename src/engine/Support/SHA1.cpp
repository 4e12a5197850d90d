/*
 * Computes a SHA-1 digest byte by byte: input collects in a 64-byte block, and each full block is
 * mixed into the five-word state. A context goes through SHA1_Reset, SHA1_Input as often as
 * needed, SHA1_Result, and then SHA1_ToText. SHA1_Result pads and finishes the message once, and
 * the digest stays in the state words. Input after that point marks the context corrupted until
 * the next reset.
 */
#include "Support/SHA1.h"

#include <cstdio>
#include <cstring>

namespace {

inline uint32_t Sha1Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessBlock(SHA1Context* ctx) {
    static const uint32_t kK[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    // Words are assembled high byte first, so the result does not depend on the machine's byte
    // order.
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(ctx->messageBlock[t * 4]) << 24 | uint32_t(ctx->messageBlock[t * 4 + 1]) << 16 |
               uint32_t(ctx->messageBlock[t * 4 + 2]) << 8 | uint32_t(ctx->messageBlock[t * 4 + 3]);
    for (int t = 16; t < 80; ++t) w[t] = Sha1Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3], e = ctx->state[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20) f = (b & c) | (~b & d);
        else if (t < 40) f = b ^ c ^ d;
        else if (t < 60) f = (b & c) | (b & d) | (c & d);
        else f = b ^ c ^ d;
        uint32_t temp = Sha1Rotl(a, 5) + f + e + w[t] + kK[t / 20];
        e = d;
        d = c;
        c = Sha1Rotl(b, 30);
        b = a;
        a = temp;
    }
    ctx->state[0] += a;
    ctx->state[1] += b;
    ctx->state[2] += c;
    ctx->state[3] += d;
    ctx->state[4] += e;
    // Lets the next input byte, or the rest of the padding, start a fresh block.
    ctx->messageBlockIndex = 0;
}

void PadMessage(SHA1Context* ctx) {
    // Room for the 0x80 byte and the 8-byte length, else an extra block.
    ctx->messageBlock[ctx->messageBlockIndex++] = 0x80;
    // The index already counts the 0x80 byte. A block with 55 message bytes reaches 56 and still
    // has room for the length; with 56 it reaches 57 and needs another block.
    if (ctx->messageBlockIndex > 56) {
        while (ctx->messageBlockIndex < 64) ctx->messageBlock[ctx->messageBlockIndex++] = 0;
        ProcessBlock(ctx);
    }
    while (ctx->messageBlockIndex < 56) ctx->messageBlock[ctx->messageBlockIndex++] = 0;
    for (int i = 0; i < 4; ++i) {
        ctx->messageBlock[56 + i] = uint8_t(ctx->lengthHigh >> (24 - i * 8));
        ctx->messageBlock[60 + i] = uint8_t(ctx->lengthLow >> (24 - i * 8));
    }
    ProcessBlock(ctx);
}

} // namespace

void SHA1_Reset(SHA1Context* ctx) {
    ctx->lengthLow = ctx->lengthHigh = 0;
    ctx->messageBlockIndex = 0;
    ctx->computed = ctx->corrupted = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xEFCDAB89;
    ctx->state[2] = 0x98BADCFE;
    ctx->state[3] = 0x10325476;
    ctx->state[4] = 0xC3D2E1F0;
    memset(ctx->messageBlock, 0, sizeof ctx->messageBlock);
}

void SHA1_Input(SHA1Context* ctx, const void* bytes, size_t length) {
    if (length == 0) return;
    // The digest is already final, so more bytes cannot be added. The flag makes SHA1_Result
    // return false from then on.
    if (ctx->computed || ctx->corrupted) {
        ctx->corrupted = 1;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length && !ctx->corrupted; ++i) {
        ctx->messageBlock[ctx->messageBlockIndex++] = in[i];
        ctx->lengthLow += 8;
        // The low word grows in steps of 8 bits and so wraps exactly to 0, which carries into the
        // high word. A wrap of that one too means the length no longer fits 64 bits.
        if (ctx->lengthLow == 0) {
            ctx->lengthHigh++;
            if (ctx->lengthHigh == 0) ctx->corrupted = 1;
        }
        if (ctx->messageBlockIndex == 64) ProcessBlock(ctx);
    }
}

bool SHA1_Result(SHA1Context* ctx) {
    if (ctx->corrupted) return false;
    // Padding again would change the state, so repeated calls just return true.
    if (!ctx->computed) {
        PadMessage(ctx);
        memset(ctx->messageBlock, 0, sizeof ctx->messageBlock);
        ctx->lengthLow = ctx->lengthHigh = 0;
        ctx->computed = 1;
    }
    return true;
}

void SHA1_ToText(const SHA1Context* ctx, char out[41]) {
    // Eight digits per word plus a terminator, which the next word overwrites; the last is
    // out[40].
    for (int i = 0; i < 5; ++i) snprintf(out + i * 8, 9, "%08x", ctx->state[i]);
}
