// MD5 against the RFC 1321 test suite, SHA-1 against the FIPS 180 examples.
#include <gtest/gtest.h>

#include <string>

#include "Support/MD5.h"
#include "Support/SHA1.h"

namespace {

// A chunk of 0 feeds the text in one call. Any other value feeds pieces of that size with a
// shorter last one: 14 characters in chunks of 3 go in as 3, 3, 3, 3 and 2.
std::string Md5Of(const std::string& text, size_t chunk = 0) {
    MD5Context ctx;
    MD5_Init(&ctx);
    if (chunk == 0) {
        MD5_Update(&ctx, text.data(), text.size());
    } else {
        for (size_t i = 0; i < text.size(); i += chunk)
            MD5_Update(&ctx, text.data() + i, std::min(chunk, text.size() - i));
    }
    MD5_Final(&ctx);
    // 16 digest bytes make 32 hex digits, plus the ending zero.
    char out[33];
    MD5_ToText(&ctx, out);
    return out;
}

std::string Sha1Of(const std::string& text, size_t chunk = 0) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    if (chunk == 0) {
        SHA1_Input(&ctx, text.data(), text.size());
    } else {
        for (size_t i = 0; i < text.size(); i += chunk)
            SHA1_Input(&ctx, text.data() + i, std::min(chunk, text.size() - i));
    }
    // The result must be finished before it is turned into text. ASSERT_TRUE cannot be used here,
    // because it returns without a value.
    EXPECT_TRUE(SHA1_Result(&ctx));
    // 20 digest bytes make 40 hex digits, plus the ending zero.
    char out[41];
    SHA1_ToText(&ctx, out);
    return out;
}

struct Vector {
    std::string input;
    const char* digest;
};

TEST(MD5, Rfc1321TestSuite) {
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Md5Of(v.input), v.digest) << v.input;
        // Any split of the input gives the same digest.
        for (size_t chunk : {1, 3, 63, 64, 65}) EXPECT_EQ(Md5Of(v.input, chunk), v.digest) << chunk;
    }
}

TEST(SHA1, Fips180Examples) {
    const Vector vectors[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Sha1Of(v.input), v.digest);
        // Blocks are 64 bytes long. 55 is the longest tail that still shares its block with the
        // padding byte and the 8-byte length: 55 + 1 + 8 = 64.
        for (size_t chunk : {1, 55, 64, 100}) {
            // Leaves out a million one-byte calls. The long input is still split by the other
            // sizes.
            if (v.input.size() > 1000 && chunk == 1) continue;
            EXPECT_EQ(Sha1Of(v.input, chunk), v.digest) << chunk;
        }
    }
}

TEST(SHA1, InputAfterResultCorruptsTheContext) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    SHA1_Input(&ctx, "abc", 3);
    ASSERT_TRUE(SHA1_Result(&ctx));
    // The context is already finished, so more input marks it corrupted, and the next SHA1_Result
    // fails instead of giving a digest.
    SHA1_Input(&ctx, "d", 1);
    EXPECT_TRUE(ctx.corrupted);
    EXPECT_FALSE(SHA1_Result(&ctx));
}

} // namespace
