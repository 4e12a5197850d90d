#pragma once
// Reliable UDP for sockets with the reliable option: checksummed, numbered
// datagrams, acknowledged in lists and sent again until acknowledged.
//
// Datagram (little-endian): checksum of bytes 4.. (Crc32_Buffer), kind
// (low byte read: 0 plain, 1 reliable, 2 acknowledgement), sequence number
// (kinds 1 and 2), then the payload or the acknowledged numbers.

#include <cstdint>

constexpr double RELIABLE_UDP_RESEND_SECONDS = 3.0;
constexpr double RELIABLE_UDP_ACK_SECONDS = 1.0;
// A peer silent for this long is forgotten.
constexpr double RELIABLE_UDP_PEER_SECONDS = 60.0;

// The clock of the resends and acknowledgements, in microseconds: the
// engine's own unless a test sets another.
extern int64_t (*g_ReliableUdpNow)();

// Where the payload of an accepted datagram starts, or -1 when it is
// consumed (an acknowledgement, a duplicate) or rejected.
int ReliableUdp_Filter(int socketId, const uint8_t* datagram, int n, const char* ip, int port);
// Sends the bytes reliably: the payload bytes sent, or -2 / -3 from the
// send, -4 when no payload went out.
int ReliableUdp_SendData(int socketId, const char* host, int port, const uint8_t* data, int size);
// Flushes due acknowledgements and sends again at most one old datagram.
void ReliableUdp_Update();
// Forgets every peer and every datagram waiting for its acknowledgement.
void ReliableUdp_Reset();
// The same for one socket id, when its slot is destroyed (a later socket in
// that slot must not send its datagrams).
void ReliableUdp_ForgetSocket(int socketId);
// The datagrams waiting for an acknowledgement (for tests).
int ReliableUdp_PendingResends();

// Builds a datagram of a kind at out (12 + size bytes for kinds 1 and 2).
int ReliableUdp_Build(uint8_t* out, int kind, uint32_t sequence, const uint8_t* payload, int size);
