#pragma once
// A link: everything the netplay library knows of one remote endpoint (a
// peer or the matchmaking hub) and its reliable data channel. Messages are
// cut into numbered link data packets (id 171) with a 16-bit header check
// and a 32-bit data check; the receiver puts them back in order, holds early
// ones, asks for missing ones (172, 174), acknowledges what it has (173),
// and hands each whole message to the handler its controller names. It
// believes only the sequence numbers its peer can have sent (below), since
// anyone may send it packets that claim the peer's address.
//
// Plain C++ over bytes: no engine types, a transport and a clock it is
// given, so the matchmaking hub's server links the same code.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zqlink {

using Bytes = std::vector<uint8_t>;

enum PacketId : uint8_t {
    kData = 171,
    kResendFrom = 172,
    kAck = 173,
    kResendRange = 174,
    kHolepunch = 181,
    kHello = 211,
    kHelloReply = 212,
    kLeaving = 244,
};

enum Controller { kControllerNone = 0, kControllerCurrent = 1, kControllerHub = 2, kControllerPre = 3 };

constexpr size_t kFragment = 1024;             // data bytes per packet
constexpr size_t kPacketOverhead = 15;         // id, seq, length, header check, data check
// The length word's top bit: more of the packet's message follows.
constexpr uint32_t kMoreFollows = 0x80000000u;
constexpr uint32_t kHoldAhead = 256;           // packets held at most this far ahead
constexpr size_t kHoldBytes = 256 * 1024;      // held bytes per link
constexpr size_t kMessageLimit = 1024 * 1024;  // a message under way
constexpr uint32_t kAnswerBurst = 64;          // packets one resend request draws
constexpr int kResendsPerSecond = 256;
constexpr int64_t kAckIntervalMs = 20;
// A peer that acknowledges and then stays silent on a kept packet lost it
// (or its acknowledgement): the oldest kept packets go again after the
// retransmission time-out, estimated from the acknowledgements' round trips
// and doubled on each try without progress.
constexpr uint32_t kRetransmitBurst = 8;
constexpr int64_t kRetransmitMinMs = 50, kRetransmitMaxMs = 2000, kRetransmitUnmeasuredMs = 500;
constexpr int kAttMax = 10;
// What a peer can have sent: the wire carries no secret, so a sender who
// forges a peer's address can guess its sequence numbers. A packet is
// believed only up to the last one the upkeep found it could acknowledge,
// plus a burst, plus what the peer can have sent since: at the frame rate,
// and one for each packet sent to it; past that it is dropped without
// touching the link's counters (a forged run would push the receive number
// past the peer's own, and its real packets would then count as copies
// for good).
constexpr uint32_t kBelievedAhead = 32;
constexpr double kPacketsPerFrame = 8;
// A message's first packet is believed as above; the rest of it comes at
// once, as fast as the road carries it, so a packet that says more follows
// vouches for the numbers up to the most packets a message can have (while
// nothing is in doubt, below), and packets that continue a message cost
// no belief.
constexpr uint32_t kMessagePackets = uint32_t(kMessageLimit / kFragment);
// The forged packets of such a run that fall within belief are taken in
// like the peer's own. Packets taken in within kDoubtMs of an unbelievable
// one, or of a copy that differs from what was taken in under its number
// (the peer's copies never do), are in doubt: they are not acknowledged until a copy settles them
// (an acknowledgement that covered a forged one named a number the peer
// never sent, which it refuses, so it sends its own again); a copy that
// differs from what was taken in is the peer's, and the link takes the
// peer's packets in again, in order, from the oldest in doubt (once for
// each number). What the peer did not use of its belief counts at most
// kBankMs of time; packets taken in since the last upkeep, when more than
// kBurstPackets, wait for the next one to be acknowledged (a forged run
// shows itself by the packets past belief that come with it); the newest
// kRecentPackets taken in are kept to compare copies with.
constexpr int64_t kDoubtMs = 200;
constexpr uint32_t kBurstPackets = 4;
constexpr int64_t kBankMs = 100;
constexpr size_t kRecentPackets = kHoldAhead;

// The checks both peers compute: the complement-free reflected CRC-32 as a
// signed 32-bit number ("abc" gives -347100478), and its 16-bit fold.
int32_t Crc32(const uint8_t* bytes, size_t n);
uint16_t Crc16(const uint8_t* bytes, size_t n);

// One link data packet as it goes on the wire: id, number, length (bit 31
// when more of the message follows), header check, data, data check.
Bytes DataPacket(uint32_t seq, const uint8_t* data, size_t n, bool more);

class Link;

// What a link stands on: the datagram road, the clock (milliseconds), the
// handlers of whole messages and the debug lines with their switches.
struct LinkServices {
    // Hands one datagram to the transport; true when it went.
    std::function<bool(int socket, const std::string& url, int port, const uint8_t* data, size_t n)> send;
    std::function<int64_t()> now;
    // A whole message of a link whose controller is 1, 2 or 3.
    std::function<void(Link& link, const uint8_t* message, size_t n)> onMessage;
    // The round-trip packet a hello or its reply starts on a link that wants it.
    std::function<Bytes(Link& link)> roundTripPacket;
    std::function<void(const char* category, const std::string& text)> log;
    // The bytes as the "Packet" and "Sent" lines show them (secrets hidden);
    // unset: "[n]" and two hex digits a byte.
    std::function<std::string(const uint8_t* data, size_t n)> dump;
    bool debugState = true, debugWarnings = true, debugRel = false, debugPackets = false;
    // Frames a second the peers run: with kPacketsPerFrame, how fast a
    // peer's sequence numbers can grow.
    double frameRate = 60;
};

class Link {
public:
    // Without a socket the link cannot send; a missing url is "", a missing port -1.
    Link(LinkServices& services, bool hasSocket, int socket, std::string url, int port);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Sends a whole message: true when every packet was handed over (the
    // others wait in the send queue).
    bool Send(const uint8_t* message, size_t n);
    // One datagram as it stands (data packets and control packets).
    bool SendRaw(const uint8_t* data, size_t n);
    // One received datagram, its first byte the packet id; `from` names its
    // sender's address when known (control packets count only from the
    // link's own endpoint). False for a destroyed link, an unknown id, and
    // a data packet that was rejected or only held.
    bool Handle(const uint8_t* data, size_t n, const std::string* fromUrl = nullptr, const int* fromPort = nullptr);
    // The upkeep, once per library update.
    void Update();
    // Sends the oldest kept packets again as they went (at most `count`):
    // a joiner's auth, which no one can ask for.
    void ResendKept(size_t count);
    // How long a kept packet waits for its acknowledgement before it goes again.
    int64_t RetransmitTimeout() const;
    // Releases everything the link holds; with `sendLeaving` the leaving
    // packet (244, frame) goes out first.
    void Destroy(bool sendLeaving, uint32_t frame);
    bool Is(const std::string& otherUrl, int otherPort) const { return url == otherUrl && port == otherPort; }
    // "[u<uid> @<url>:<port>]"
    std::string Print() const;

    // The record's fields.
    double uid = -5;
    std::string alias;
    double replayView = 0;
    bool hasSocket = false;
    int socket = -1;
    std::string url;
    int port = -1;
    double rtt = -1;
    double remoteRtt = 0;
    double att = 0;
    double attSamples[kAttMax + 1] = {};
    int attCount = 0;
    int64_t rttStamp = 0;
    double startDelay = -1;
    bool connecting = false;
    bool wantsRtt = false;
    uint32_t recvSeq = 0;
    uint32_t sendSeq = 0;
    bool receiving = false;        // a message is under way in recvBuffer
    Bytes recvBuffer;
    size_t recvOffset = 0;
    // Every packet numbered from firstSentSeq on, in sequence order, until
    // acknowledged; the send queue names those whose hand-over failed.
    std::deque<Bytes> sentPackets;
    // Beside each kept packet: when it was first handed over, -1 once it
    // went again (its acknowledgement then times nothing).
    std::deque<int64_t> sentTimes;
    uint32_t firstSentSeq = 0;
    std::deque<uint32_t> sendQueue;
    int64_t lastGapRequestSeq = -1;   // so that a lost packet 0 is asked for
    int64_t lastGapRequestTime = 0;
    // What the upkeep last found acknowledgeable, and when (as far as the
    // packets since it used the time), and this side's send number then:
    // where the packets it believes are counted from.
    int64_t ackedSeq = -1;
    double ackedTime = 0;
    uint32_t ackedSends = 0;   // this side's send number at it
    // The furthest number that a packet kept, saying more of its message
    // follows, vouches for; -1 for none.
    int64_t vouchedTo = -1;
    // Runs of packets taken in that continued a message, not yet anchored:
    // first and last number of each; at most kContinuedRuns.
    static constexpr size_t kContinuedRuns = 64;
    std::deque<std::pair<uint32_t, uint32_t>> continued;
    // The latest run of packets that cannot be the peer's: its first and last arrival.
    int64_t doubtFirst = INT64_MIN, doubtLast = INT64_MIN;
    int64_t pastLast = INT64_MIN;   // the last packet numbered past belief
    bool doubting = false;   // packets may be in doubt
    int64_t sentAckSeq = -1;   // the furthest acknowledgement that went out
    uint32_t upkeepSeq = 0;    // the receive number at the last upkeep
    // The packets taken in lately, oldest first: the number, when, what
    // (the length word and the data check), and whether a copy settled it.
    struct Recent {
        uint32_t seq;
        int64_t at;
        uint64_t print;
        bool settled;
    };
    std::deque<Recent> recent;
    uint32_t retakeEnd = 0;   // the receive number before the last retaking
    int64_t lastReceiveTime = 0;
    bool requestResends = true;
    int64_t lastResendRequestTime = 0;
    // The held sequence numbers are its keys; each packet with its arrival.
    struct Held {
        Bytes bytes;
        int64_t at;
    };
    std::map<uint32_t, Held> heldPackets;
    size_t heldBytes = 0;
    int64_t pingRequestTime = INT64_MIN;   // the last ping request the host relayed
    int controller = kControllerNone;
    bool destroyed = false;

    // Acknowledgements sent and resends answered.
    bool ackDue = false;
    int64_t lastAckTime = 0;
    int64_t resendWindowStart = 0;
    int resendsInWindow = 0;
    uint32_t resendNext = 0, resendEnd = 0;   // answers the budget held back

    // Retransmission: only to a peer that has acknowledged (one that never
    // does gets only what it asks for).
    bool peerAcks = false;
    double ackRtt = -1, ackRttVariation = 0;   // smoothed, from acknowledgements
    int64_t retransmitTime = 0;                // since when the oldest kept packet waits
    int retransmitBackoff = 0;

private:
    bool ReadData(const uint8_t* data, size_t n, bool held, int64_t arrived);
    bool Believable(uint32_t seq);
    bool Suspect(int64_t now);
    void Vouch(uint32_t seq);
    double PacketsPerMs() const;
    bool InDoubt(const Recent& r) const;
    Recent* RecentOf(uint32_t seq);
    bool TakeAgain(uint32_t seq, uint64_t print);
    int64_t Acknowledgeable(bool parting = false);
    void Anchor(int64_t upTo, int64_t now);
    void Acknowledge(int64_t now, bool parting = false);
    void TakeHeld();
    void Hold(uint32_t seq, const uint8_t* data, size_t n, int64_t arrived);
    void Deliver(const uint8_t* data, size_t length, bool more);
    void AnswerResend(uint32_t from, uint32_t count);
    void ContinueResends();
    void Acknowledged(uint32_t upTo);
    void SampleRoundTrip(int64_t ms);
    void Retransmit(int64_t now);
    void SendControl(uint8_t id, const uint32_t* words, int count);
    void Log(const char* category, bool on, const std::string& text) const;
    std::string Dump(const uint8_t* data, size_t n) const;
    int64_t Now() const { return services.now(); }

    LinkServices& services;
    bool discarding = false;   // the rest of an overlong message is skipped
};

// Little-endian reads and writes of the wire.
inline uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Write32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace zqlink
