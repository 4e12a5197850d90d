// The check value that peers compare, a table at a time.
#include "zq/core/Crc.h"

#include <array>

namespace ksl {

namespace {

constexpr int64_t kPolynomial = -306674912;  // 0xEDB88320 read as a signed 32-bit number

// The eight bit steps of one byte, with sign-propagating shifts, from each
// of the 256 values they can start at: the same result as stepping, byte
// by byte, at a table look-up's cost.
constexpr std::array<int64_t, 256> MakeSteps() {
    std::array<int64_t, 256> steps{};
    for (int64_t start = 0; start < 256; ++start) {
        int64_t x = start;
        for (int bit = 0; bit < 8; ++bit) x = (x & 1) ? ((x >> 1) ^ kPolynomial) : (x >> 1);
        steps[size_t(start)] = x;
    }
    return steps;
}
constexpr std::array<int64_t, 256> kSteps = MakeSteps();


// Four bytes at once. Every step is linear over the bits (the shifts copy
// bits, the table is the XOR of the polynomials its bits select), so four
// steps over c with the bytes b0..b3 give F(c XOR b) for the linear F of
// four steps over zero bytes, corrected by the sign fill that b's top bit
// leaves after four shifts. F is the XOR of its values on each byte.
constexpr std::array<std::array<int64_t, 256>, 4> MakeWordSteps() {
    std::array<std::array<int64_t, 256>, 4> tables{};
    for (int lane = 0; lane < 4; ++lane) {
        for (int64_t byte = 0; byte < 256; ++byte) {
            int64_t crc = int64_t(int32_t(uint32_t(byte) << (8 * lane)));  // sign-extended, as the crc is held
            for (int step = 0; step < 4; ++step) crc = (crc >> 8) ^ kSteps[size_t(crc & 255)];
            tables[size_t(lane)][size_t(byte)] = crc;
        }
    }
    return tables;
}
constexpr std::array<std::array<int64_t, 256>, 4> kWordSteps = MakeWordSteps();

}  // namespace

int64_t zq_crc32_step(int64_t crc, uint8_t byte) { return (crc >> 8) ^ kSteps[size_t((crc ^ byte) & 255)]; }

int64_t zq_crc32_bytes(const uint8_t* bytes, size_t n) {
    int64_t crc = -1;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t word = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                        uint32_t(bytes[i + 3]) << 24;
        uint32_t v = uint32_t(crc) ^ word;
        crc = kWordSteps[0][v & 255] ^ kWordSteps[1][(v >> 8) & 255] ^ kWordSteps[2][(v >> 16) & 255] ^
              kWordSteps[3][v >> 24] ^ (bytes[i + 3] & 0x80 ? -1 : 0);
    }
    for (; i < n; ++i) crc = zq_crc32_step(crc, bytes[i]);
    return crc ^ -1;
}

}  // namespace ksl
