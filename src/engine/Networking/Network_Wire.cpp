// The engine peers' packet header, greeting, login and farewell.
#include "Networking/Network_Wire.h"

#include <cstring>

#include "Platform/LittleEndian.h"

// Writes and recognises the small little-endian blocks that engine peers exchange, working on
// caller-owned bytes and keeping no state. The writers fill a fixed size without checking the room
// at out. On a stream, Network_FramedTotal judges the first 12 bytes to tell how long the packet
// is, and Network_Payload finds the part behind the header once the bytes are there.
void Network_WriteHeader(uint8_t* out, uint32_t n) {
    LittleEndian_Write32(out, NETWORK_PACKET_MAGIC);
    LittleEndian_Write32(out + 4, NETWORK_HEADER_SIZE);
    LittleEndian_Write32(out + 8, n);
}

void Network_WriteLogin(uint8_t* out) {
    LittleEndian_Write32(out, NETWORK_LOGIN_WORD0);
    LittleEndian_Write32(out + 4, NETWORK_LOGIN_WORD1);
    LittleEndian_Write32(out + 8, NETWORK_LOGIN_SIZE);
    LittleEndian_Write32(out + 12, 0);
}

void Network_WriteReply(uint8_t* out) {
    LittleEndian_Write32(out, NETWORK_REPLY_WORD0);
    LittleEndian_Write32(out + 4, NETWORK_REPLY_WORD1);
    LittleEndian_Write32(out + 8, NETWORK_REPLY_SIZE);
}

namespace {
// The length test comes first, so a short block is never read past its end. Longer blocks pass
// too, which is why the fourth word of a login block goes unchecked.
bool Words(const uint8_t* data, size_t n, uint32_t a, uint32_t b, uint32_t c) {
    return n >= 12 && LittleEndian_Read32(data) == a && LittleEndian_Read32(data + 4) == b &&
           LittleEndian_Read32(data + 8) == c;
}
}  // namespace

bool Network_IsLogin(const uint8_t* data, size_t n) {
    return Words(data, n, NETWORK_LOGIN_WORD0, NETWORK_LOGIN_WORD1, NETWORK_LOGIN_SIZE);
}

bool Network_IsReply(const uint8_t* data, size_t n) {
    return Words(data, n, NETWORK_REPLY_WORD0, NETWORK_REPLY_WORD1, NETWORK_REPLY_SIZE);
}

bool Network_IsGreeting(const uint8_t* data, size_t n) {
    // The length must match exactly, the terminating zero included: 17 characters and the zero
    // make 18.
    return n == size_t(NETWORK_GREETING_SIZE) && memcmp(data, NETWORK_GREETING, size_t(NETWORK_GREETING_SIZE)) == 0;
}

uint32_t Network_FramedTotal(const uint8_t header[12]) {
    uint32_t magic = LittleEndian_Read32(header), size = LittleEndian_Read32(header + 4);
    uint32_t n = LittleEndian_Read32(header + 8);
    // A count of 100 gives 112. A count near the top of the range would wrap (0xFFFFFFFF + 12
    // becomes 11) and look like a tiny packet, so the sum stops at 0xFFFFFFFF.
    if (magic == NETWORK_PACKET_MAGIC && size == NETWORK_HEADER_SIZE)
        return n > 0xFFFFFFFFu - NETWORK_HEADER_SIZE ? 0xFFFFFFFFu : n + NETWORK_HEADER_SIZE;
    // Here the third word is already the whole length. It is raised to at least 12 because that
    // many bytes have been read by now; a claim of 5 yields 12.
    if (magic == NETWORK_DEBUGGER_MAGIC && size == NETWORK_DEBUGGER_HEADER_SIZE) return n < 12 ? 12 : n;
    return 0;
}

bool Network_Payload(const uint8_t* data, size_t n, size_t* offset, size_t* size) {
    if (n >= NETWORK_HEADER_SIZE && LittleEndian_Read32(data) == NETWORK_PACKET_MAGIC &&
        LittleEndian_Read32(data + 4) == NETWORK_HEADER_SIZE) {
        uint32_t claimed = LittleEndian_Read32(data + 8);
        // The subtraction cannot wrap, since n is at least 12 here. With 20 bytes, a claim of 9
        // fails, while a claim of 5 gives offset 12 and size 5 and leaves the last three bytes
        // out.
        if (claimed > n - NETWORK_HEADER_SIZE) return false;
        *offset = NETWORK_HEADER_SIZE;
        *size = claimed;
        return true;
    }
    *offset = 0;
    *size = n;
    return true;
}
