#pragma once
// The bytes engine peers exchange: the 12-byte packet header, the debugger
// packet header, the greeting, the login block and its reply, and the
// farewell. Plain functions over bytes, shared by the sockets and the tests.

#include <cstddef>
#include <cstdint>

constexpr uint32_t NETWORK_PACKET_MAGIC = 0xDEADC0DEu;
constexpr uint32_t NETWORK_HEADER_SIZE = 12;
constexpr uint32_t NETWORK_DEBUGGER_MAGIC = 0xBE11C0DEu;
constexpr uint32_t NETWORK_DEBUGGER_HEADER_SIZE = 44;
// A framed packet larger than this closes its connection.
constexpr uint32_t NETWORK_PACKET_LIMIT = 16u * 1024 * 1024;

// "KS:Quelva-Connect" with its zero: 18 bytes.
constexpr char NETWORK_GREETING[] = "KS:Quelva-Connect";
constexpr int NETWORK_GREETING_SIZE = 18;
// "KS:BYE", no terminator.
constexpr char NETWORK_FAREWELL[] = "KS:BYE";
constexpr int NETWORK_FAREWELL_SIZE = 6;

// The identification words of the login block and its reply. They tell
// engine peers apart from other traffic and authenticate nothing.
constexpr uint32_t NETWORK_LOGIN_WORD0 = 0x4B534C31u;   // "1LSK"
constexpr uint32_t NETWORK_LOGIN_WORD1 = 0x6E69676Cu;   // "lgin"
constexpr uint32_t NETWORK_REPLY_WORD0 = 0x4B535231u;   // "1RSK"
constexpr uint32_t NETWORK_REPLY_WORD1 = 0x796C7072u;   // "rply"
constexpr int NETWORK_LOGIN_SIZE = 16;
constexpr int NETWORK_REPLY_SIZE = 12;

// Writes {magic, 12, n} at out.
void Network_WriteHeader(uint8_t* out, uint32_t n);
// The login block (16 bytes) and the reply (12 bytes).
void Network_WriteLogin(uint8_t* out);
void Network_WriteReply(uint8_t* out);
bool Network_IsLogin(const uint8_t* data, size_t n);   // the first three words
bool Network_IsReply(const uint8_t* data, size_t n);
bool Network_IsGreeting(const uint8_t* data, size_t n);

// What a 12-byte header read at the start of a stream announces: the total
// bytes of the packet (header included), 0 for raw data.
uint32_t Network_FramedTotal(const uint8_t header[12]);

// The payload of delivered bytes: bytes that begin with the packet header
// carry the header's count after it, anything else is payload whole. False
// when the header claims more than arrived (the bytes are dropped).
bool Network_Payload(const uint8_t* data, size_t n, size_t* offset, size_t* size);
