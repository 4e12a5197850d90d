/*
 * Turns bytes into padded Base64 text and back, three bytes to four 6-bit digits, gathered in one
 * 32-bit integer. The encoder's alphabet and the decoder's digit lookup must keep the same order.
 * Encoding relies on the caller for a large enough buffer, while decoding is bounded by the size
 * it is given.
 */
#include "Platform/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Rounds up to whole groups and adds the terminator: 4 bytes need 8 + 1 = 9.
size_t Base64_EncodedSize(size_t length) { return (length + 2) / 3 * 4 + 1; }

void Base64_Encode(const void* bytes, size_t length, char* out) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = kAlphabet[(group >> 18) & 63];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = kAlphabet[(group >> 6) & 63];
        *out++ = kAlphabet[group & 63];
    }
    const size_t rest = length - i;
    if (rest != 0) {
        // One byte left gives two digits and "==", two give three digits and "=".
        const uint32_t group = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
        *out++ = kAlphabet[(group >> 18) & 63];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
}

size_t Base64_Decode(const char* text, size_t outSize, uint8_t* out, bool terminate) {
    if (outSize == 0) return 0;
    // One byte is held back for the terminator even when none is asked for; decoded bytes beyond
    // the limit are dropped.
    const size_t limit = outSize - 1;
    size_t written = 0;
    uint32_t group = 0;
    int digits = 0;
    auto put = [&](uint8_t byte) {
        if (written < limit) out[written++] = byte;
    };
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        const int digit = DigitOf(*p);
        if (digit < 0) break;  // "=" or a character outside the alphabet
        group = (group << 6) | static_cast<uint32_t>(digit);
        if (++digits == 4) {
            put(static_cast<uint8_t>(group >> 16));
            put(static_cast<uint8_t>(group >> 8));
            put(static_cast<uint8_t>(group));
            group = 0;
            digits = 0;
        }
    }
    // A final partial group of k characters gives k - 1 bytes.
    if (digits == 2) {
        // Two digits hold 12 bits, so the 4 spare low bits are shifted out; three hold 18, with 2
        // spare. A single leftover digit yields nothing.
        put(static_cast<uint8_t>(group >> 4));
    } else if (digits == 3) {
        put(static_cast<uint8_t>(group >> 10));
        put(static_cast<uint8_t>(group >> 2));
    }
    if (terminate) out[written] = 0;
    return written;
}
