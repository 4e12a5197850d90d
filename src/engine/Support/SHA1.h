#pragma once
// SHA-1 message digest as FIPS 180-1 and RFC 3174 define it. The context
// lives where the caller puts it; nothing is allocated.

#include <cstddef>
#include <cstdint>

struct SHA1Context {
    uint32_t state[5];         // the digest once SHA1_Result succeeded
    uint32_t lengthLow;        // message length in bits
    uint32_t lengthHigh;
    uint8_t messageBlock[64];
    int32_t messageBlockIndex;
    int32_t computed;
    int32_t corrupted;
};

void SHA1_Reset(SHA1Context* ctx);
// Input after a result, or a message longer than 2^64 bits, corrupts the
// context; a corrupted context ignores further input.
void SHA1_Input(SHA1Context* ctx, const void* bytes, size_t length);
// False when the context is corrupted. Pads only on the first call.
bool SHA1_Result(SHA1Context* ctx);

// The five state words as 40 lower-case hexadecimal digits and a terminator.
void SHA1_ToText(const SHA1Context* ctx, char out[41]);
