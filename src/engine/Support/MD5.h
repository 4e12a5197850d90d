#pragma once
// MD5 message digest, exactly as RFC 1321 defines it. The context lives
// where the caller puts it; nothing is allocated.

#include <cstddef>
#include <cstdint>

struct MD5Context {
    uint32_t count[2];     // bits fed so far, low word first
    uint32_t state[4];
    uint8_t buffer[64];    // a partial block waiting for more input
    uint8_t digest[16];    // valid after MD5_Final
};

void MD5_Init(MD5Context* ctx);
void MD5_Update(MD5Context* ctx, const void* bytes, size_t length);
void MD5_Final(MD5Context* ctx);

// The digest as 32 lower-case hexadecimal digits and a terminator.
void MD5_ToText(const MD5Context* ctx, char out[33]);
