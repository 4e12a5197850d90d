#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <zlib.h>

#include "Platform/Base64.h"
#include "Platform/Crc32.h"
#include "Platform/Murmur3.h"

namespace {

// The engine's CRC keeps the running value without the final inversion:
// each result is the complement of the usual CRC-32.
TEST(Crc32, ComplementOfTheStandardCheckValues) {
    EXPECT_EQ(Crc32_String("123456789"), 0x340BC6D9u);
    EXPECT_EQ(Crc32_String("abc"), 0xCADBBE3Du);
    EXPECT_EQ(Crc32_Buffer("abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(Crc32_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_String(nullptr), 0xFFFFFFFFu);
    // Feeding the bytes in pieces gives the same value.
    EXPECT_EQ(Crc32_Update("6789", 4, Crc32_Update("12345", 5, 0xFFFFFFFFu)), 0x340BC6D9u);
}

// Eight bytes at a time, then four, then the bytes left over agree with zlib's CRC-32 at
// every length and alignment, and across pieces that split an 8-byte step.
TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignment) {
    unsigned char bytes[64];
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    for (size_t start = 0; start < 8; ++start) {
        for (size_t length = 0; start + length <= sizeof bytes; ++length) {
            uint32_t expected = ~static_cast<uint32_t>(crc32(0, bytes + start, static_cast<uInt>(length)));
            ASSERT_EQ(Crc32_Buffer(bytes + start, length), expected) << start << " " << length;
            size_t cut = length / 3;
            ASSERT_EQ(Crc32_Update(bytes + start + cut, length - cut, Crc32_Buffer(bytes + start, cut)), expected);
        }
    }
}

TEST(Murmur3, PublishedVectors) {
    struct Case { const char* bytes; size_t length; uint32_t seed; uint32_t hash; };
    const Case cases[] = {
        {"Hello, world!", 13, 0x9747B28C, 0x24884CBA},
        {"", 0, 0, 0},
        {"", 0, 1, 0x514E28B7},
        {"", 0, 0xFFFFFFFF, 0x81F16F39},
        {"\0\0\0\0", 4, 0, 0x2362F9DE},
        {"\xff\xff\xff\xff", 4, 0, 0x76293B50},
        {"aaaa", 4, 0x9747B28C, 0x5A97808A},
        {"aaa", 3, 0x9747B28C, 0x283E0130},
        {"aa", 2, 0x9747B28C, 0x5D211726},
        {"a", 1, 0x9747B28C, 0x7FA09EA6},
        {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28C, 0x2FA826CD},
    };
    for (const Case& c : cases) EXPECT_EQ(Hash_Murmur3(c.bytes, c.length, c.seed), c.hash) << c.bytes;
    EXPECT_EQ(Hash_NameMurmur3("aaaa"), Hash_Murmur3("aaaa", 4, 0));
    EXPECT_EQ(Hash_NameMurmur3(""), 0u);
}

struct Rfc4648Case { const char* plain; const char* encoded; };
const Rfc4648Case kRfc4648[] = {
    {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64, Rfc4648TestVectorsBothWays) {
    for (const Rfc4648Case& c : kRfc4648) {
        const size_t length = std::strlen(c.plain);
        char text[16];
        ASSERT_LE(Base64_EncodedSize(length), sizeof text);
        Base64_Encode(c.plain, length, text);
        EXPECT_STREQ(text, c.encoded);
        EXPECT_EQ(Base64_EncodedSize(length), std::strlen(c.encoded) + 1);

        uint8_t out[16];
        std::memset(out, 0xAA, sizeof out);
        EXPECT_EQ(Base64_Decode(c.encoded, sizeof out, out, true), length) << c.encoded;
        EXPECT_EQ(std::memcmp(out, c.plain, length), 0);
        EXPECT_EQ(out[length], 0);
    }
}

TEST(Base64, EncodesEveryByteValue) {
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
    char text[400];
    Base64_Encode(bytes, sizeof bytes, text);
    uint8_t back[300];
    ASSERT_EQ(Base64_Decode(text, sizeof back, back, false), 256u);
    EXPECT_EQ(std::memcmp(back, bytes, 256), 0);
}

TEST(Base64, DecodingStopsAtFillOrForeignCharactersAndRespectsTheOutputSize) {
    uint8_t out[8];
    // Two bytes into room for two and a zero.
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(Base64_Decode("Zm8=", 3, out, true), 2u);
    EXPECT_EQ(out[0], 'f');
    EXPECT_EQ(out[1], 'o');
    EXPECT_EQ(out[2], 0);
    // Room for one byte and the zero: only the first byte.
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(Base64_Decode("Zm8=", 2, out, true), 1u);
    EXPECT_EQ(out[0], 'f');
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0xAA);
    // Without the flag no zero is written.
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(Base64_Decode("Zm8", 8, out, false), 2u);
    EXPECT_EQ(out[2], 0xAA);
    // A foreign character ends the text; a lone last character gives nothing.
    EXPECT_EQ(Base64_Decode("Zm9v Zm9v", 8, out, false), 3u);
    EXPECT_EQ(Base64_Decode("Zm9vY", 8, out, false), 3u);
    EXPECT_EQ(Base64_Decode("Zm9v", 0, out, true), 0u);
    EXPECT_EQ(Base64_Decode(nullptr, 8, out, true), 0u);
}

}  // namespace
