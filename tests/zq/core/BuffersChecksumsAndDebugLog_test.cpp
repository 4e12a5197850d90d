// The library's byte services: the check values peers compare, buffer
// dumps and range copies, hexadecimal text, and the debug log with its
// switches (the environment's list, and secrets kept out of packet lines).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Platform/Crc32.h"
#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"

namespace {

using namespace ksl;

// The check value stepped bit by bit as the library documents it: signed
// 64-bit arithmetic, every right shift sign-propagating.
int64_t Reference(const std::vector<uint8_t>& bytes) {
    int64_t crc = -1;
    const int64_t p = -306674912;
    for (uint8_t b : bytes) {
        int64_t x = ((crc & 255) ^ b) & 255;
        for (int k = 0; k < 8; ++k) x = (x & 1) ? (x >> 1) ^ p : x >> 1;
        crc = (crc >> 8) ^ x;
    }
    return crc ^ -1;
}

// A buffer of the engine holding the bytes at an offset.
struct Bytes {
    Bytes(const std::vector<uint8_t>& bytes, int offset = 0) {
        id = Buffer_Create(int32_t(bytes.size()) + offset + 1, buffer_grow, 1);
        if (!bytes.empty()) std::memcpy(Buffer_Get(id)->GetData() + offset, bytes.data(), bytes.size());
    }
    ~Bytes() { Buffer_Delete(id); }
    int32_t id;
};

// Worked out apart from the library by the steps above; some with bytes
// whose top bit is set (the sign the shifts carry then reaches the value),
// at every place of a four-byte word.
TEST(ZqCheckValues, PinnedValues) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        int64_t crc32, crc16;
    } const cases[] = {
        {"", 0, 0},
        {"a", 0x03B7BE43, 0xBDF4},
        {"abc", -347100478, 0x418D},
        {"123456789", -227313381, -1},
        {"\x80", -356881235, 0x8617},
        {"\xC3\xA9", -271348418, 0x62ED},
        {"\x00\x00\x00\x80"s, -84082711, 0x0515},
        {"\xFF\xFF\xFF\xFF", 0, 0},
        {"\x80\x81\x82\x83\x84\x85\x86\x87\x88", 60565609, 0x2BF5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        Bytes at0(bytes), at2(bytes, 2);
        const double n = double(bytes.size());
        EXPECT_EQ(zq_crc32(nullptr, nullptr, at0.id, 0, n), c.crc32);
        EXPECT_EQ(zq_crc32(nullptr, nullptr, at2.id, 2, n), c.crc32) << "the same bytes at offset 2";
        if (c.crc16 >= 0) {
            EXPECT_EQ(zq_crc16(nullptr, nullptr, at0.id, 0, n), c.crc16);
        }
    }
    EXPECT_EQ(uint32_t(zq_crc32_bytes(reinterpret_cast<const uint8_t*>("123456789"), 9)), 0xF273791Bu);
}

// Random buffers against the bit-by-bit steps; the engine's own CRC-32 (a
// plain one) gives other values.
TEST(ZqCheckValues, RandomBuffersFollowTheStepsAndDifferFromThePlainCrc) {
    std::mt19937 random(20240517);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bytes(random() % 600);
        for (uint8_t& b : bytes) b = uint8_t(random());
        Bytes buffer(bytes);
        int64_t value = zq_crc32(nullptr, nullptr, buffer.id, 0, double(bytes.size()));
        EXPECT_EQ(value, Reference(bytes)) << round;
        EXPECT_GE(value, INT32_MIN);
        EXPECT_LE(value, INT32_MAX);
        uint32_t plain = ~Crc32_Buffer(bytes.data(), bytes.size());
        if (bytes.size() >= 4) {
            EXPECT_NE(uint32_t(value), plain) << round;
        }
        uint32_t c = uint32_t(value);
        EXPECT_EQ(zq_crc16(nullptr, nullptr, buffer.id, 0, double(bytes.size())), int64_t((c >> 16) ^ (c & 0xFFFF)));
    }
}

// Dumps, copies, hexadecimal text and the log line.
TEST(ZqBuffers, DumpsCopiesHexAndTheLogLine) {
    gametest::InGame("", [](CInstance* self) {
        auto B = [&](const char* name, auto... args) { return gametest::Builtin(name, args...); };
        double b = zq_makeBuffer(self, self, 4);
        EXPECT_EQ(B("buffer_get_type", b).Real(), 1);
        for (int byte : {0x01, 0xAB, 0xFF}) B("buffer_write", b, 1, byte);
        EXPECT_STREQ(zq_printBuffer(self, self, b, Value(), 0).Text(), "[3]01 AB FF ");
        EXPECT_EQ(B("buffer_tell", b).Real(), 3) << "the position is kept";
        EXPECT_STREQ(zq_printBuffer(self, self, b, 0, 0).Text(), "[0]");
        EXPECT_STREQ(zq_printBuffer(self, self, b, 2, 1).Text(), "[2]AB FF ");
        {
            ConsoleCapture console;
            EXPECT_STREQ(zq_printBuffer(self, self, b, 6, 0).Text(), "[6]01 AB FF 00 00 00 ");
            EXPECT_TRUE(console.Contains("outside the buffer")) << console.text;
        }

        // writeBuffer: 10 bytes into a 4-byte target at 0.
        double source = zq_makeBuffer(self, self, 10), target = zq_makeBuffer(self, self, 4);
        for (int i = 0; i < 10; ++i) B("buffer_write", source, 1, i + 1);
        zq_buffer_writeBuffer(self, self, target, source, 10, 0);
        EXPECT_EQ(B("buffer_get_size", target).Real(), 10);
        EXPECT_EQ(B("buffer_tell", target).Real(), 10);
        EXPECT_EQ(B("buffer_peek", target, 9, 1).Real(), 10);
        // readBuffer: from the source's position into the target at 12.
        B("buffer_seek", source, 0, 3);
        zq_buffer_readBuffer(self, self, source, target, 12, 4);
        EXPECT_EQ(B("buffer_tell", source).Real(), 7) << "the source moves on";
        EXPECT_EQ(B("buffer_tell", target).Real(), 10) << "the target stays";
        EXPECT_EQ(B("buffer_get_size", target).Real(), 16);
        EXPECT_EQ(B("buffer_peek", target, 12, 1).Real(), 4);
        EXPECT_EQ(B("buffer_peek", target, 15, 1).Real(), 7);
        for (double id : {b, source, target}) zq_freeBuffer(self, self, id);
        EXPECT_FALSE(B("buffer_exists", b).True());

        struct Hex {
            double v, digits;
            const char* text;
        } const hexes[] = {{0, 1, "0"},     {0, 8, "00000000"}, {3054, 1, "BEE"},      {3054, 2, "BEE"},
                           {255, 1, "FF"},  {255, 4, "00FF"},   {4096, 1, "1000"},     {-1, 8, "FFFFFFFF"},
                           {-227313381, 8, "F273791B"},         {15.9, 1, "F"},        {2147483648.0, 1, "80000000"}};
        for (const Hex& h : hexes) EXPECT_STREQ(zq_string_hex(h.v, h.digits).Text(), h.text) << h.v;

        ConsoleCapture console;
        zq_debug_log(self, self, "Warning", 12);
        EXPECT_TRUE(console.Contains("[zq:Warning] 12")) << console.text;
    });
}

// An auth packet's password never reaches a "Packet" line: on its own and
// as a link data packet, the field shows as "***"; other packets dump as
// zq_printBuffer does.
TEST(ZqDebugLog, PacketLinesHideTheAuthPassword) {
    gametest::InGame("", [](CInstance* self) {
        auto B = [&](const char* name, auto... args) { return gametest::Builtin(name, args...); };
        double auth = zq_makeBuffer(self, self, 64);
        B("buffer_write", auth, 1, 240);
        B("buffer_write", auth, 11, "Gorvath");
        B("buffer_write", auth, 5, 67);
        B("buffer_write", auth, 11, "s3cret");
        B("buffer_write", auth, 6, -1);
        B("buffer_write", auth, 11, "Player");
        const double n = B("buffer_tell", auth).Real();
        const std::string secret = "73 33 63 72 65 74";  // "s3cret"
        std::string line = zq_printPacket(self, self, auth, Value(), 0).Text();
        EXPECT_EQ(line, "[31]F0 47 6F 72 76 61 74 68 00 43 00 00 00 *** 00 FF FF FF FF 50 6C 61 79 65 72 00 ");
        EXPECT_EQ(line.find(secret), std::string::npos);

        // The same message in a link data packet: id, sequence, length,
        // header check, the data, the data check.
        double link = zq_makeBuffer(self, self, 64);
        B("buffer_write", link, 1, 171);
        B("buffer_write", link, 5, 0);
        B("buffer_write", link, 6, n);
        B("buffer_write", link, 3, double(zq_crc16(self, self, link, 0, 9)));
        zq_buffer_writeBuffer(self, self, link, auth, n, 0);
        B("buffer_write", link, 6, double(zq_crc32(self, self, auth, 0, n)));
        line = zq_printPacket(self, self, link, Value(), 0).Text();
        EXPECT_NE(line.find("*** 00 FF FF FF FF"), std::string::npos) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;

        // Not an auth packet: the plain dump.
        B("buffer_poke", auth, 0, 1, 42);
        EXPECT_STREQ(zq_printPacket(self, self, auth, Value(), 0).Text(), zq_printBuffer(self, self, auth, Value(), 0).Text());
        EXPECT_NE(std::string(zq_printPacket(self, self, auth, Value(), 0).Text()).find(secret), std::string::npos);
    });
}

// KESTRUNE_ZQ_DEBUG sets exactly the switches it names, after zq_init.
TEST(ZqDebugLog, TheEnvironmentListSetsTheSwitches) {
    gametest::InGame("", [](CInstance* self) {
        const CompiledNameCell* all[] = {&kslVar_g_zq_debug_state, &kslVar_g_zq_debug_warnings, &kslVar_g_zq_debug_packets,
                                         &kslVar_g_zq_debug_rel, &kslVar_g_zq_debug_frames, &kslVar_g_zq_debug_steam};
        setenv("KESTRUNE_ZQ_DEBUG", "State,Frame", 1);
        zq_init(self, self);
        unsetenv("KESTRUNE_ZQ_DEBUG");
        for (const CompiledNameCell* s : all) {
            EXPECT_EQ(GlobalReal(*s), s == &kslVar_g_zq_debug_state || s == &kslVar_g_zq_debug_frames ? 1 : 0) << s->name;
        }
        EXPECT_TRUE(zq_debug_on("Frame"));
        EXPECT_FALSE(zq_debug_on("Warning"));
        ConsoleCapture console;
        setenv("KESTRUNE_ZQ_DEBUG", " packet , Bogus", 1);
        zq_debug_switches_from_environment();
        unsetenv("KESTRUNE_ZQ_DEBUG");
        EXPECT_TRUE(zq_debug_on("Packet"));
        EXPECT_FALSE(zq_debug_on("State"));
        EXPECT_TRUE(console.Contains("\"Bogus\"")) << console.text;
    });
}

}  // namespace
