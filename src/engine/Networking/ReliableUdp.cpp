// Reliable UDP: numbered datagrams, peer rings of received numbers,
// acknowledgement lists and timed resends.
#include "Networking/ReliableUdp.h"

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Code/Console.h"
#include "Networking/Network_Table.h"
#include "Networking/vxSocket.h"
#include "Platform/Crc32.h"
#include "Platform/LittleEndian.h"
#include "Platform/Timing.h"

// Sends numbered datagrams and repeats them until the peer confirms their numbers. SendKept
// numbers and stores what goes out; ReliableUdp_Filter checks what comes in, notes its number in
// the ring of the sending peer and removes stored datagrams that an acknowledgement names.
// ReliableUdp_Update has to run regularly, because it sends the collected acknowledgements and the
// repeats. Peers, stored datagrams and the number counter are shared by all sockets, told apart by
// socket id.
int64_t (*g_ReliableUdpNow)() = Timing_NowMicros;

namespace {
// Indices run from 0 to 254, which fits the uint8_t fields of the peer.
constexpr int kRing = 255;

struct ReliableUdpPeer {
    std::string ip;
    int port = 0;
    int socketId = 0;
    // Serves two purposes: the entries from readIndex up to writeIndex still await
    // acknowledgement, and the whole array is the memory against duplicates.
    uint32_t ring[kRing] = {};
    uint8_t readIndex = 0;
    uint8_t writeIndex = 0;
    int64_t lastAck = 0;
    int64_t lastHeard = 0;
};

struct ReliableUdpResend {
    uint32_t sequence = 0;
    std::vector<uint8_t> bytes;
    std::string host;
    int port = 0;
    int socketId = 0;
    int64_t sent = 0;
};

// Starts at 1 because a new ring is filled with zeros, so RecordReceived would take number 0 for
// one already seen.
uint32_t s_sequence = 1;
std::list<ReliableUdpPeer> s_peers;
std::list<ReliableUdpResend> s_resends;

int64_t Micros(double seconds) { return int64_t(seconds * 1e6); }

int SendRaw(int socketId, const std::string& host, int port, const std::vector<uint8_t>& bytes) {
    vxSocket* s = Network_SlotSocket(socketId);
    if (!s) return -1;
    return s->SendToRaw(host.c_str(), port, bytes.data(), int(bytes.size()));
}

// Sends a datagram of kind 1 or 2 and keeps it until it is acknowledged.
int SendKept(int socketId, const char* host, int port, int kind, const uint8_t* payload, int size) {
    ReliableUdpResend entry;
    entry.sequence = s_sequence++;
    entry.bytes.resize(size_t(size) + 12);
    ReliableUdp_Build(entry.bytes.data(), kind, entry.sequence, payload, size);
    entry.host = host ? host : "";
    entry.port = port;
    entry.socketId = socketId;
    entry.sent = g_ReliableUdpNow();
    int r = SendRaw(socketId, entry.host, port, entry.bytes);
    // Stored whatever r says, so a datagram whose first send failed is tried again by
    // ReliableUdp_Update. The move must follow SendRaw, which still reads the entry.
    s_resends.push_back(std::move(entry));
    return r;
}

// Handles a write index that has wrapped: write 3 and read 250 give -247, plus 255 is 8. Equal
// indices mean none pending, so a completely full ring could not be told from an empty one.
int PendingCount(const ReliableUdpPeer& p) {
    int n = int(p.writeIndex) - int(p.readIndex);
    return n < 0 ? n + kRing : n;
}

void FlushAcks(ReliableUdpPeer& p) {
    int n = PendingCount(p);
    if (n == 0) return;
    std::vector<uint8_t> list(size_t(n) * 4);
    for (int i = 0; i < n; ++i) LittleEndian_Write32(list.data() + i * 4, p.ring[(p.readIndex + i) % kRing]);
    // The list goes out as a kept datagram with its own number, so it is repeated as well until
    // the peer confirms it.
    SendKept(p.socketId, p.ip.c_str(), p.port, 2, list.data(), int(list.size()));
    // Only the index moves. The numbers stay in the ring and go on catching duplicates until they
    // are overwritten.
    p.readIndex = p.writeIndex;
    p.lastAck = g_ReliableUdpNow();
}

// Looks up the exact triple of socket, address and port, and adds a peer when there is none. The
// list keeps the returned reference valid while other peers are added or erased.
ReliableUdpPeer& FindPeer(int socketId, const char* ip, int port) {
    for (ReliableUdpPeer& p : s_peers)
        if (p.socketId == socketId && p.port == port && p.ip == ip) return p;
    ReliableUdpPeer& p = s_peers.emplace_back();
    p.ip = ip;
    p.port = port;
    p.socketId = socketId;
    p.lastAck = p.lastHeard = g_ReliableUdpNow();
    return p;
}

bool RecordReceived(int socketId, const char* ip, int port, uint32_t sequence) {
    ReliableUdpPeer& p = FindPeer(socketId, ip, port);
    p.lastHeard = g_ReliableUdpNow();
    // A duplicate is not queued for acknowledgement again, since the list that carries its number
    // is itself repeated until confirmed.
    for (uint32_t seen : p.ring)
        if (seen == sequence) {
            g_OutputConsole.Output("Already received packet %d from %s:%d\n", int(sequence), ip, port);
            return false;
        }
    p.ring[p.writeIndex] = sequence;
    p.writeIndex = uint8_t((p.writeIndex + 1) % kRing);
    // The acknowledgements go out before the ring wraps over unsent ones.
    if (PendingCount(p) >= kRing - 1) FlushAcks(p);
    return true;
}

// A number that is no longer stored is ignored, as happens when a datagram sent twice is
// acknowledged twice.
void Acknowledge(uint32_t sequence) {
    for (auto it = s_resends.begin(); it != s_resends.end(); ++it)
        if (it->sequence == sequence) {
            s_resends.erase(it);
            return;
        }
}

void Malformed(const char* ip, int port) {
    g_OutputConsole.Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", ip, port);
}
}  // namespace

// The checksum is written last because it covers everything from byte 4 on. Five payload bytes of
// kind 1 give a 12-byte header and 17 bytes in all, 13 of them checksummed. The caller provides
// the room at out.
int ReliableUdp_Build(uint8_t* out, int kind, uint32_t sequence, const uint8_t* payload, int size) {
    LittleEndian_Write32(out + 4, uint32_t(kind));
    int header = kind == 0 ? 8 : 12;
    if (kind != 0) LittleEndian_Write32(out + 8, sequence);
    if (size > 0) memcpy(out + header, payload, size_t(size));
    LittleEndian_Write32(out, Crc32_Buffer(out + 4, size_t(header + size - 4)));
    return header + size;
}

int ReliableUdp_Filter(int socketId, const uint8_t* d, int n, const char* ip, int port) {
    // Eight bytes are the checksum and the kind, the smallest datagram there is; the test also
    // keeps n - 4 from going negative.
    if (n < 8) {
        Malformed(ip, port);
        return -1;
    }
    if (Crc32_Buffer(d + 4, size_t(n - 4)) != LittleEndian_Read32(d)) {
        g_OutputConsole.Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", ip, port);
        return -1;
    }
    int kind = d[4];
    if (kind == 0) return 8;
    if ((kind != 1 && kind != 2) || n < 12) {
        Malformed(ip, port);
        return -1;
    }
    // Acknowledgement lists pass through here too, so a repeated list is dropped and a new one is
    // acknowledged in its turn.
    if (!RecordReceived(socketId, ip, port, LittleEndian_Read32(d + 8))) return -1;
    if (kind == 1) return 12;
    // An incomplete number at the end is skipped: with 22 bytes, the numbers at 12 and 16 are read
    // and the last two bytes are ignored.
    for (int at = 12; at + 4 <= n; at += 4) Acknowledge(LittleEndian_Read32(d + at));
    return -1;
}

int ReliableUdp_SendData(int socketId, const char* host, int port, const uint8_t* data, int size) {
    int r = SendKept(socketId, host, port, 1, data, size);
    if (r < 0) return r;
    // The result counts payload, not the header. An empty payload still travels as a 12-byte
    // datagram and is stored, yet reports -4.
    return size > 0 ? size : -4;
}

void ReliableUdp_Update() {
    int64_t now = g_ReliableUdpNow();
    for (auto it = s_peers.begin(); it != s_peers.end();) {
        if (now - it->lastAck > Micros(RELIABLE_UDP_ACK_SECONDS)) FlushAcks(*it);
        // The ring goes with the peer, so a later datagram from the same address starts with an
        // empty memory.
        if (now - it->lastHeard > Micros(RELIABLE_UDP_PEER_SECONDS)) it = s_peers.erase(it);
        else ++it;
    }
    // Entries are appended with the current time, so the front has waited longest and testing it
    // is enough. Ten overdue datagrams take ten calls.
    if (!s_resends.empty() && now - s_resends.front().sent > Micros(RELIABLE_UDP_RESEND_SECONDS)) {
        ReliableUdpResend entry = std::move(s_resends.front());
        s_resends.pop_front();
        if (Network_SlotSocket(entry.socketId)) SendRaw(entry.socketId, entry.host, entry.port, entry.bytes);
        // The new time and the place at the back keep the list ordered by time. The number of
        // repeats is not limited here; an entry leaves through Acknowledge,
        // ReliableUdp_ForgetSocket or ReliableUdp_Reset.
        entry.sent = now;
        s_resends.push_back(std::move(entry));
    }
}

// The counter s_sequence runs on, because peers may still hold the old numbers in their rings and
// would discard reused ones as duplicates.
void ReliableUdp_Reset() {
    s_peers.clear();
    s_resends.clear();
}

void ReliableUdp_ForgetSocket(int socketId) {
    s_peers.remove_if([&](const ReliableUdpPeer& p) { return p.socketId == socketId; });
    s_resends.remove_if([&](const ReliableUdpResend& r) { return r.socketId == socketId; });
}

int ReliableUdp_PendingResends() { return int(s_resends.size()); }
